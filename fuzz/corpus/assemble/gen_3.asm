; generated program
	.ORIG 0x+b3Fa
 	 rti
   .STRINGZ ""   // ADD R9 x12 'q' Myum
	ADD r3, R0, R0
nop
 .fill $+3d2c 	  ; ADD R9 x12 'q' ghGX
   LDI R4, #283
// note bcYoV
 Str R5, r0 %100010
 	LDI r4, #47
 	 ; note WHTEs
 	 	nop
  ; note KoqiV
		rEt
 	  nop
 	  .STRINGZ "\Né//\v//\t\\Z"  // ADD R9 x12 'q' Vzsm
  .fill -12972	 ; ADD R9 x12 'q' yjUS
	.blkw X0
   NOT r6, R5
 	   LD R4, X1b0	 // ADD R9 x12 'q' ztIY
 	 ; note bthNe
   jmpr r0, %1111
 .STRINGZ ";Z#Z//;9" ; ADD R9 x12 'q' MBwL
.STRINGZ "\b"
    .FILL 21621
 	and R7, r6 XfFFa
	.end
