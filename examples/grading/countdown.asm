; Reads a digit and counts down from it to 1, then prints a line feed.
; Keeps the digit's value in VALUE; R1 ends at 0.
        .ORIG x3000
        GETC                    ; R0 = the key, no echo
        LD    R2, MINUS0
        ADD   R1, R0, R2        ; R1 = the digit's value
        ST    R1, VALUE
        BRnz  DONE              ; nothing to count from 0
        LD    R2, PLUS0
LOOP    ADD   R0, R1, R2        ; R0 = the digit of R1
        OUT
        ADD   R1, R1, #-1
        BRp   LOOP
DONE    AND   R1, R1, #0
        LD    R0, NEWLINE
        OUT
        HALT
MINUS0  .FILL #-48
PLUS0   .FILL #48
NEWLINE .FILL #10
VALUE   .FILL #0
        .END
