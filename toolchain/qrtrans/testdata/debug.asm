-g
 MODULE t
code SECTION CODE
 PUBLIC _main
 FILE "t.c",0,0,0
 SYMBOL_A "1.8n",54,411,4
 SYMBOL_T 100,xcn,"main",5,0
 SYMBOL_N "main",100,4,0
 SYMBOL_A "main",8,0,0
 SYMBOL_B "main",5,0,1
 SYMBOL_A "main",0,4,0
 SYMBOL_N "x",5,1,1
 SYMBOL_A "x",1,-2,1
_main:
 SYMBOL_B "main",1,3,1
 LINE "",3,0,0
 DB 0
 LINE "",4,0,0
 DB 1
 SYMBOL_B "main",2,5,1
 END
