; A tour of every statement kind: each instruction, each trap name and each
; directive at least once. It runs, too: it greets twice, says it is done and
; stops.
; Labels may end in a colon, commas between operands may be left out, and
; numbers may be decimal (#7, 7), hexadecimal (x1F, 0x1F, $1F) or binary
; (b101, %101). A semicolon or // starts a comment.
        .ORIG x3000

; Operate instructions: ADD and AND in register and immediate form, NOT.
START:  AND   R0, R0, #0        ; R0 = 0
        ADD   R1, R0, #7        ; R1 = 7
        ADD   R2, R1, R1        ; R2 = 14
        NOT   R3, R2            ; R3 = -15
        AND   R4 R3 b1111       ; R4 = 1, no commas needed

; Data movement: page-relative, indirect, base + index, and address loads.
        LD    R1, COUNT         ; R1 = 3
        LEA   R5, TABLE         ; R5 = address of TABLE
        LDR   R3, R5, #1        ; R3 = TABLE[1]
        STR   R3, R5, #2        ; TABLE[2] = R3
        ST    R1, SAVED         ; SAVED = 3
        LDI   R2, POINTER       ; R2 = the word POINTER points to (SAVED)
        STI   R4, POINTER       ; SAVED = 1

; Branches on the condition codes of the last value written to a register.
LOOP    ADD   R1, R1, #-1
        BRp   LOOP              ; also BRn, BRz, BRnz, BRnp, BRzp, BRnzp
        BRz   CALLS
        BRnzp CALLS             ; always; BR alone means the same
        NOP                     ; a branch that never jumps

; Subroutine calls: by label and through a register; JMP and JMPR jump.
CALLS   JSR   SHOW              ; R7 = return address
        LEA   R6, SHOW
        JSRR  R6, #0            ; call the address in R6 + 0
        LEA   R6, DONE
        JMPR  R6, #0            ; jump to the address in R6 + 0
        JMP   DONE              ; jump to a label (not reached)

DONE    LEA   R0, PACKED
        PUTSP                   ; TRAP x24: two characters per word
        HALT                    ; TRAP x25

; Prints the greeting; the trap names stand for TRAP with their vectors.
; A TRAP puts its own return address in R7, so SHOW keeps its own first.
SHOW    ST    R7, RETURN
        LEA   R0, HELLO
        PUTS                    ; TRAP x22
        LD    R7, RETURN
        RET                     ; back to the address in R7

; Input and output traps, not called by this program.
ECHO    GETC                    ; TRAP x20: read a character into R0
        OUT                     ; TRAP x21: write the character in R0
        IN                      ; TRAP x23: prompt, read and echo one
        PUTC                    ; the same as OUT
        TRAP  x21               ; any trap by its vector
        RET

; The end of an interrupt service routine, not called by this program.
HANDLER RTI

; Data.
COUNT   .FILL #3                ; one word with a value
POINTER .FILL SAVED             ; one word holding a label's address
MASK    .FILL xFF00
MINUS   .FILL #-1
SAVED   .BLKW 1                 ; one word of zero
RETURN  .BLKW 1                 ; SHOW's return address
TABLE   .BLKW 3 #9              ; three words, each 9
HELLO   .STRINGZ "Hello from the tour.\n"
PACKED  .FILL x6F44             ; "Do", low byte first, for PUTSP
        .FILL x656E             ; "ne"
        .FILL x0A2E             ; ".\n"
        .FILL x0000
        .END
