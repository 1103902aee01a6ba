; One line per form of the load, push/pop, address and exchange groups.
 MODULE loads
code SECTION CODE LARGE
 LD A,B
 LD RA0,B
 LD B,RW3
 LDW WA,5
 LDW RWA0,3
 LD A,0x55
 LDW QWA,0x1234
 LD A,(XIX+4)
 LD (0x80),0x12
 LDW (XHL),(0x1234)
 LDW (0x1234),(0x5678)
 LD (XHL),0x12
 LDL (XDE),XBC
 PUSH F
 PUSH A
 PUSHW BC
 PUSH RA0
 PUSHW 0x1234
 PUSH (XHL)
 PUSH SR
 POP F
 POP A
 POPL XDE
 POP (XHL)
 POP SR
 LDA XWA,XIX+4
 LDAR XHL,here
here:
 EX F,F'
 EX A,B
 EX (XHL),BC
 END
