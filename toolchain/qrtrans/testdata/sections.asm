; Sections of every kind and size class, absolute and relocatable,
; entered twice, with alignment and boundary.
 MODULE sections
boot SECTION CODE ABS=0x1000
 PUBLIC entry, table
entry DB 0x10, 0x20
 ORG 0x1010
table DW 1, 2, 3
near SECTION DATA SMALL
count DSW 4
buf DSB 16
far SECTION DATA MEDIUM ALIGN=4
big DSL 2
rom SECTION ROMDATA ALIGN=,4
 DB 1
msg DB "hello", 0
 ALIGN 8
 DB 2
near SECTION DATA SMALL
tail DSB 1
 END
