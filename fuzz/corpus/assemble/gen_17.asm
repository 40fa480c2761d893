  .ORig 34358
	  STI r0, Lb1qoB  ; ADD R9 x12 'q' QSBz
 	  	 .stringz "Z\0"
    JMP Lb0BUr
   	 not R2, R3
 	 	RET
 	  .BLKW #2 xB9f2

	 BRNop   ; ADD R9 x12 'q' cXzn
	 RET 	  // ADD R9 x12 'q' WaTB
  ; note bJeJt
  	rti
		.StriNGZ "\v\r\nZ\\,\r\aZ\f\v"
 	 Lb1qoB   .BLKW 5 // ADD R9 x12 'q' lHUk
 	  lea R4 Lb0BUr
	  br 504
 	 TRAP 0xC8
 	and r7, r1, B1111   ; ADD R9 x12 'q' pQBC
 	   JmP Lb0BUr
; note shdFp
 	 RTI
	  LD r6, 112 	  ; ADD R9 x12 'q' pVxe
 	 	.STRINGZ "//\09\a\q"   // ADD R9 x12 'q' YlXz
 	   brge Lb1qoB

  	 Not R7, r6
	  ADD r4, R7, B1111111111110011
   	 JMPR r5, $17 // ADD R9 x12 'q' hXoD

 	 str r4, R0 19
 	  .fIlL %-111000111001110	 ; ADD R9 x12 'q' FaSs

 	  	 .fill 35906
 ; note FpyjK
    ld R2, #120
 	   sT R6 Lb0BUr

 	 .FILL -27274	 // ADD R9 x12 'q' Bcvu
  	sT R5, 0x8	 ; ADD R9 x12 'q' wRza
  	 .STRiNgz "\"#\\#\f\0a\N\q;9"  ; ADD R9 x12 'q' yimC
	 TRAP x+50
 	  	 trap $80 	  // ADD R9 x12 'q' KgNy
	  brn 291
  Lb0BUr:   lea R6, Lb1qoB
		JMP Lb1qoB
 Sti r1, Lb0BUr
; note SmyLb
	 st r7, 59

   	 .FilL Lb1qoB
    bRlt 195	 // ADD R9 x12 'q' MNKn

	 RTI
.stringz "\fa//"
  ; note mJOXO
 	 br Lb1qoB
  // note vgoPs
  	.BLKW x5 b1100001101001100  ; ADD R9 x12 'q' ciQb
	  nop
	 .BlKw 4   ; ADD R9 x12 'q' pWNK
 	   .stringz ";a\t\t\r\r\\"
 	 	REt
 	   .blkw #1 263  // ADD R9 x12 'q' ReCo
   .stringz "\f#Z\\\q\v\b//\0 "
	Brn #289
  // note WiGON
.FiLl %1010010110000100 ; ADD R9 x12 'q' cNmP
  .end
