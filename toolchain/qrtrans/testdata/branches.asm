; One line per form of the jump, call, return, loop and optimized groups.
 MODULE branches
 EXTERN MEDIUM ext
code SECTION CODE LARGE
start:
 JP 0x1234
 JP 0x123456
 JP XWA
 JP NZ,XIX+4
 JR start
 JR NZ,start
 JRL start
 JRL C,start
 CALL 0x1234
 CALL 0x123456
 CALL XHL
 CALL Z,XWA
 CALR start
 CALL ext
 JR ext
 DJNZ start
 DJNZ WA,start
 RET
 RET NZ
 RETD 4
 RETI
 J start
 J NZ,start
 J XWA
 J ext
 CAL start
 CAL ext
 JPIC start
 JPIC NC,start
 END
