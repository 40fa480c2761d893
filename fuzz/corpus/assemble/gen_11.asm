	.ORig b10111110101
  	 .stringz " \0;aé" // ADD R9 x12 'q' GhxK
	; note sAKGt
  .BLkW 6

	  .BlKw x6	 // ADD R9 x12 'q' IafZ
 BRz %1100
 ; note PIryj
  .StrIngz "9"
  putsp ; ADD R9 x12 'q' YSxV
 	  .filL xd8b3
 LEA R1, 32 	  ; ADD R9 x12 'q' HrGt
	ADD r3, r7, r7
 	   .blkw 4   // ADD R9 x12 'q' Orop
   	 brgt #134
    AND R5 r1, r6 	  ; ADD R9 x12 'q' FufU
   .STRiNgZ "\"\f\t\t\r9"	 ; ADD R9 x12 'q' NkXt
  str r0, R7, #21   ; ADD R9 x12 'q' JrMB
  	ADD r3, r6, R0	 // ADD R9 x12 'q' iiTG
 	STI r6 X17A
 	   .Fill %1000100101001100
 	.FILL b1100010001110100  ; ADD R9 x12 'q' IQHj
	  jmpr R3, B101010

   	 .stringz "9\f#\0\v\09\a\q\\\r"
 	 .eNd
