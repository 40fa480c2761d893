 .oRiG %1111001000001100
	Lb2KaW:
 .blkw $+2
 	 Brlt Lb0HFr
  .bLkw 0x3 B-10001110011110	 // ADD R9 x12 'q' cIKK
 	 Lb8JwL:
  NOP
 	.BLKW %11

	  .stringz " \\#\t;\v"   ; ADD R9 x12 'q' JYgt
 	  RTI // ADD R9 x12 'q' KvkX

 	  	 jMp 230
  Lb0HFr And R6, r3, B-1101
Lb6qCA  LEA r1, Lb0HFr
	jsrr R5, %1000
	NOT R6, r3
   st r3, Lb7Ydk // ADD R9 x12 'q' eUpR
 	  RTI
 	br Lb2KaW  ; ADD R9 x12 'q' GTpn
 	  	 rti
Lb7Ydk:
	NOP  // ADD R9 x12 'q' YmdV
		.fill $6889	 ; ADD R9 x12 'q' vjrl
 	 	NOP ; ADD R9 x12 'q' hYSP
 	 Lb3XhP:   .StriNGz ""
 	  AND r5 R3, R2
Lb4zVB:   BRnz Lb2KaW
	not R2, R7
	BR Lb7Ydk	 ; ADD R9 x12 'q' dkJa
	bRnz Lb8JwL
	 brnop ; ADD R9 x12 'q' lqZP
	Lb1ekq   .stringz ",Z\q\r\n\r9\a\r\r9"
 	TRap xc5
  	 BRnp Lb1ekq
	Lb5Hhv NOt R6, r4
 .FILL Lb6qCA
 	 	LEA r4, #354
  	 brp Lb2KaW
.END  // ADD R9 x12 'q' ffHN
anything ÿ" after the end