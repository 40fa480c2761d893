; Prints a greeting, then counts R1 down from 5.
        .ORIG x3000
        LEA   R0, MSG        ; address of the string
        PUTS
        AND   R1, R1, #0
        ADD   R1, R1, #5
LOOP    ADD   R1, R1, #-1
        BRp   LOOP
        HALT
MSG     .STRINGZ "Hello, LC-2!\n"
        .END
