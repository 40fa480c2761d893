; lc2os: the operating system of the Quarvel LC-2 simulator.
;
; It fills the trap vector table at x0000-x00FF and provides the six service
; routines a user program reaches with TRAP:
;
;   x20 GETC   x0400   wait for a key; R0 = the key, not echoed
;   x21 OUT    x0430   write the character in R0[7:0]
;   x22 PUTS   x0450   write the string of one character a word at M[R0]
;   x23 IN     x04A0   prompt, read one key, echo it; R0 = the key
;   x24 PUTSP  x04E0   write the string of two characters a word at M[R0]
;   x25 HALT   xFD70   say goodbye and stop the clock
;
; Every other vector leads to the bad-trap routine at xFD00, which says so and
; halts.
;
; Rules every routine keeps:
; - Registers R1-R7 come back exactly as they went in. GETC and IN return the
;   key in R0; the others leave R0 as it was, too. The condition code is
;   whatever the routine's last instruction leaves.
; - R7 holds the return address the TRAP left, so no routine uses TRAP or JSR
;   itself: output loops are written out where they are needed.
; - LD, ST, LDI, STI and LEA reach only their own 512-word page, so every page
;   of routines keeps its own copies of the device addresses.
;
; Devices: the display is ready when bit 15 of its status register is set; a
; key is waiting when bit 15 of the keyboard status is set, and reading the
; keyboard data takes it. Clearing bit 15 of the machine control register
; stops the clock.
;
; Words outside the table and the routines are zero: the .BLKW lines below
; keep every routine at its published entry address.

        .ORIG x0000

; ---------------------------------------------------------------------------
; The trap vector table, x0000-x00FF: the entry address of each routine.
; ---------------------------------------------------------------------------
        .BLKW #32 xFD00         ; x00-x1F: no routine
        .FILL x0400             ; x20 GETC
        .FILL x0430             ; x21 OUT
        .FILL x0450             ; x22 PUTS
        .FILL x04A0             ; x23 IN
        .FILL x04E0             ; x24 PUTSP
        .FILL xFD70             ; x25 HALT
        .BLKW #218 xFD00        ; x26-xFF: no routine

        .BLKW x300              ; x0100-x03FF: unused

; ---------------------------------------------------------------------------
; GETC (x0400): wait until a key is waiting, then take it into R0.
; ---------------------------------------------------------------------------
DO_GETC LDI   R0, KBSR_A        ; bit 15 set: a key is waiting
        BRzp  DO_GETC           ; none yet: look again
        LDI   R0, KBDR_A        ; take the key
        RET

        .BLKW #44               ; up to x0430

; ---------------------------------------------------------------------------
; OUT (x0430): wait until the display is ready, then write R0[7:0].
; ---------------------------------------------------------------------------
DO_OUT  ST    R1, OUT_R1        ; R1 is the only register OUT needs
OUT_W   LDI   R1, DSR_A         ; bit 15 set: the display is ready
        BRzp  OUT_W
        STI   R0, DDR_A         ; the display takes bits 7-0
        LD    R1, OUT_R1
        RET
OUT_R1  .FILL 0

        .BLKW #25               ; up to x0450

; ---------------------------------------------------------------------------
; PUTS (x0450): write the low byte of each word from M[R0] on, up to a word
; x0000 (which is not written).
; ---------------------------------------------------------------------------
DO_PUTS ST    R0, PUTS_R0
        ST    R1, PUTS_R1
        ST    R2, PUTS_R2
PUTS_C  LDR   R1, R0, #0        ; the next character
        BRz   PUTS_E            ; x0000 ends the string
PUTS_W  LDI   R2, DSR_A
        BRzp  PUTS_W
        STI   R1, DDR_A
        ADD   R0, R0, #1        ; on to the next word
        BRnzp PUTS_C
PUTS_E  LD    R0, PUTS_R0
        LD    R1, PUTS_R1
        LD    R2, PUTS_R2
        RET
PUTS_R0 .FILL 0
PUTS_R1 .FILL 0
PUTS_R2 .FILL 0

        .BLKW #63               ; up to x04A0

; ---------------------------------------------------------------------------
; IN (x04A0): write the prompt, wait for a key, echo it, then end the line.
; R0 = the key.
; ---------------------------------------------------------------------------
DO_IN   ST    R1, IN_R1
        ST    R2, IN_R2
        LEA   R1, PROMPT        ; R1 walks the prompt, R0 holds its characters
IN_C    LDR   R0, R1, #0
        BRz   IN_KEY            ; the whole prompt is out
IN_W1   LDI   R2, DSR_A
        BRzp  IN_W1
        STI   R0, DDR_A
        ADD   R1, R1, #1
        BRnzp IN_C
IN_KEY  LDI   R2, KBSR_A        ; wait for the key
        BRzp  IN_KEY
        LDI   R0, KBDR_A
IN_W2   LDI   R2, DSR_A         ; echo it
        BRzp  IN_W2
        STI   R0, DDR_A
        AND   R1, R1, #0        ; and end the line
        ADD   R1, R1, #10
IN_W3   LDI   R2, DSR_A
        BRzp  IN_W3
        STI   R1, DDR_A
        LD    R1, IN_R1
        LD    R2, IN_R2
        RET
IN_R1   .FILL 0
IN_R2   .FILL 0

        .BLKW #38               ; up to x04E0

; ---------------------------------------------------------------------------
; PUTSP (x04E0): write two characters a word from M[R0] on, bits 7-0 first,
; then bits 15-8. A word x0000 ends the string, and so does a high byte x00
; after the low byte has been written.
;
; The LC-2 cannot shift right, so the high byte is brought down by rotating
; the word left eight times: each rotation doubles it and carries bit 15
; round into bit 0.
; ---------------------------------------------------------------------------
DO_PUTSP ST    R0, PSP_R0
        ST    R1, PSP_R1
        ST    R2, PSP_R2
        ST    R3, PSP_R3
PSP_C   LDR   R1, R0, #0        ; the next two characters
        BRz   PSP_E             ; x0000 ends the string
PSP_W1  LDI   R2, DSR_A
        BRzp  PSP_W1
        STI   R1, DDR_A         ; the display takes the low byte
        AND   R3, R3, #0        ; eight rotations
        ADD   R3, R3, #8
PSP_ROT ADD   R1, R1, #0        ; N: bit 15 is about to leave
        BRn   PSP_CY
        ADD   R1, R1, R1
        BRnzp PSP_CNT
PSP_CY  ADD   R1, R1, R1
        ADD   R1, R1, #1        ; bit 15 comes back as bit 0
PSP_CNT ADD   R3, R3, #-1
        BRp   PSP_ROT
        LD    R2, LOWBYTE       ; the high byte is now bits 7-0
        AND   R2, R1, R2
        BRz   PSP_E             ; x00: the string ends here
PSP_W2  LDI   R2, DSR_A
        BRzp  PSP_W2
        STI   R1, DDR_A
        ADD   R0, R0, #1
        BRnzp PSP_C
PSP_E   LD    R0, PSP_R0
        LD    R1, PSP_R1
        LD    R2, PSP_R2
        LD    R3, PSP_R3
        RET
PSP_R0  .FILL 0
PSP_R1  .FILL 0
PSP_R2  .FILL 0
PSP_R3  .FILL 0
LOWBYTE .FILL x00FF

; Data of the routines in page x0400.
PROMPT  .STRINGZ "\nInput a character>"
DSR_A   .FILL xF3FC             ; display status
DDR_A   .FILL xF3FF             ; display data
KBSR_A  .FILL xF400             ; keyboard status
KBDR_A  .FILL xF401             ; keyboard data

        .BLKW #63459            ; up to xFD00

; ---------------------------------------------------------------------------
; Bad trap (xFD00): every vector without a routine. Say so, then halt as HALT
; does, so that a restarted clock returns to the caller with R7 intact.
; ---------------------------------------------------------------------------
BADTRAP ST    R0, BAD_R0
        ST    R1, BAD_R1
        ST    R2, BAD_R2
        LEA   R0, BAD_MSG
BAD_C   LDR   R1, R0, #0
        BRz   BAD_E
BAD_W   LDI   R2, DSR_B
        BRzp  BAD_W
        STI   R1, DDR_B
        ADD   R0, R0, #1
        BRnzp BAD_C
BAD_E   LD    R0, BAD_R0
        LD    R1, BAD_R1
        LD    R2, BAD_R2
        BRnzp DO_HALT
BAD_R0  .FILL 0
BAD_R1  .FILL 0
BAD_R2  .FILL 0
BAD_MSG .STRINGZ "\nA trap was executed with an illegal vector number.\n"

        .BLKW #41               ; up to xFD70

; ---------------------------------------------------------------------------
; HALT (xFD70): say goodbye, then clear bit 15 of the machine control
; register. While the clock stands, R1-R7 hold the caller's values and R0 the
; control word that stopped it. Should the clock be started again, R0 is put
; back too and the routine returns to its caller.
; ---------------------------------------------------------------------------
DO_HALT ST    R0, HLT_R0
        ST    R1, HLT_R1
        ST    R2, HLT_R2
        LEA   R0, HLT_MSG
HLT_C   LDR   R1, R0, #0
        BRz   HLT_OFF
HLT_W   LDI   R2, DSR_B
        BRzp  HLT_W
        STI   R1, DDR_B
        ADD   R0, R0, #1
        BRnzp HLT_C
HLT_OFF LDI   R0, MCR_B         ; clear bit 15, keep the rest
        LD    R1, CLOCK_OFF
        AND   R0, R0, R1
        LD    R1, HLT_R1        ; the caller's R1 and R2 are back before
        LD    R2, HLT_R2        ; the clock stops: only R0 differs then
        STI   R0, MCR_B         ; the clock stops after this instruction
        LD    R0, HLT_R0        ; started again: R0 too, and return
        RET
HLT_R0  .FILL 0
HLT_R1  .FILL 0
HLT_R2  .FILL 0
CLOCK_OFF .FILL x7FFF
HLT_MSG .STRINGZ "\n----- Halting the processor ----- \n"

; Data of the routines in page xFC00.
DSR_B   .FILL xF3FC             ; display status
DDR_B   .FILL xF3FF             ; display data
MCR_B   .FILL xFFFF             ; machine control

        .END
