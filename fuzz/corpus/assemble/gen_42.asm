; generated program
.oriG B1111001000001011 	  ; ADD R9 x12 'q' noQs
		trap 174   // ADD R9 x12 'q' CEYq
  Lb5lhP 	ADD R1, R0, #-4

 .fill Lb5lhP
  .blKW 0 x2342	 // ADD R9 x12 'q' dbbw

	; note MMelK
 	 	.blkw #5

	Lb4EHN:
.STRINGZ "\f#\nZ\q;\0"
   	 .stringz "\v\"\f//"
   	 .BLKW #4 	  // ADD R9 x12 'q' BQAP
	RET
 	  	 jsrr r0, 51
	 	 AND r0, R7, $6
 .stringz "\a\\\n Z\t\n\b\n\a\f"	 // ADD R9 x12 'q' bcac
	 	 Out

  BRn %101101101
 	Str r2, r7, 6
	TRAP $69
  Lb3VFe  tRaP x4a
 	   STR R4 r3, 51
  .STRINGZ "\n# //"
 Lb0PEe:
  PUTC
  	 .blkw b+10 14892
		.fill Lb2sAz
   	 jmp #+86
  .FilL 2978
	 	 NOT r2, R5 	  ; ADD R9 x12 'q' byWj
	Lb2sAz:   jmp X+1F4

	jsr X4a	 // ADD R9 x12 'q' poFY

 	 .fill Lb6dhJ
 	 	Nop	 ; ADD R9 x12 'q' tOsz
halt	 // ADD R9 x12 'q' Csbv
 	 // note zJJVy
 	LD r6, Lb7luF
    NOT r6, r1 ; ADD R9 x12 'q' uoLx
	// note mBDDQ
   .FilL Lb0PEe
 Lb1bwp:
  breq Lb8nPb

  Lb7luF
 ldI r1 Lb8nPb
 	 rtI 	  // ADD R9 x12 'q' ZBxn
 	 BRn 0x1F6
	 .sTRINgZ "9\t//\t\b\f\vé"
		brge 0x1CC
Lb6dhJ: 	.STRINGZ ""
 	 bRzp Lb4EHN
	BRzp 9
  	 brnz 0xbb  ; ADD R9 x12 'q' qkfG
  ret
	 	 ldi r7, #+135
   	 .STRINGZ "\a\\\r\t\0\a\N\b\0é;"	 // ADD R9 x12 'q' xvYs

  Lb8nPb:  	 .FiLL xeBD1

 	STI r7, %111   ; ADD R9 x12 'q' jVzD
   	 JSRR R2 #+19
  // note adabR
 	 	sti r6 Lb3VFe
		ADD R5 r2 B+101
  .FILL Xa0b
	.STRINGZ "#Z\0a\0\a\r"	 // ADD R9 x12 'q' gHFw
.END
anything ÿ" after the end
