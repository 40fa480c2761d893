; The simulator benchmark: 20,006,000 instructions counting down, then HALT.
; 2,000 rounds of an inner loop of 5,000 (two instructions each), three more a round.
        .ORIG x3000
        LD    R2, OUTER
ROUND   LD    R1, INNER
COUNT   ADD   R1, R1, #-1
        BRp   COUNT
        ADD   R2, R2, #-1
        BRp   ROUND
        HALT
OUTER   .FILL #2000
INNER   .FILL #5000
        .END
