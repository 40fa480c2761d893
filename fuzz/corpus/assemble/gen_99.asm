; generated program
 .oRiG 31798
	AND r1, r0 R0	 ; ADD R9 x12 'q' FWRN
Lb5CVf: 	.stringz "\q\na;"
 	 // note MjPHO
	Lb0AVo  .stRIngZ "\"\r\a\v\t//#," // ADD R9 x12 'q' FhZR
	Lb4Kzn:  	 BRNOp
 // note CszKu
 	 	sTR r2, R3, X11 	  // ADD R9 x12 'q' cvZT
 	 Lb7vFq 	BRNOP // ADD R9 x12 'q' xLFW
  Lb1HBZ:
 TrAp X+28 ; ADD R9 x12 'q' nyte
 	 .STrInGz ""  ; ADD R9 x12 'q' SnyV
	Lb6oHV   brlt Lb4Kzn ; ADD R9 x12 'q' xeKv
  // note YCdpw
	Lb9dfM:  BRgt Lb4Kzn  ; ADD R9 x12 'q' rOCp
	// note TPTAI
Lb2Aut   BRzp Lb6oHV
Lb8CkC:   RTI
 	  str R4, r2 X24
Lb3Jmy:  NOP
 	 .EnD
anything ÿ" after the end
