; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module data_c
	symbol_a "1.8n",54,411,4
	file "C:\src\data.c",0,0,0
	symbol_a "_CVorn_VERSION",16,0,1
	symbol_a "470",16,0,2
	symbol_a "SIZE",16,1,1
	symbol_a "4",16,1,2
mydata section data large align=2,2
	symbol_t 64,Z,"",2,1,"",4,0
	symbol_t 65,nv,6,0
	symbol_t 66,S,"P",4,2,"x",6,0,"y",6,2
	symbol_t 67,xc,"main",6,0
	symbol_t 68,xc,"put",6,-1
	symbol_n "table",64,4,0
	symbol_a "table",8,0,0
	public _table
_table:
	db 1
	align 1
	dfb 3,0
	symbol_n "name",64,5,0
f_const section romdata large align=2,2
	symbol_a "name",3,0,0
_name:
	db "abc",0
	symbol_n "pi",11,4,0
	symbol_a "pi",8,0,0
	public _pi
_pi:
	fdatad	3.14159 
	symbol_n "pt",66,4,0
mydata section data large align=2,2
	symbol_a "pt",8,0,0
	public _pt
_pt:
	dw 1
	align 1
	dw 2
	symbol_n "count",6,4,0
	symbol_n "flag",2,5,0
	symbol_n "ext",6,6,0
	symbol_n "port",65,4,0
ports_port section data abs=0xff00
	symbol_a "port",10,1,65280
	public _port
_port:
	dsb 2
	symbol_n "own",6,4,0
mydata section data large align=2,2
	symbol_a "own",8,0,0
	public _own
_own:
	dw 7
	symbol_n "put",68,6,0
	symbol_n "local",6,5,3
	symbol_a "local",3,0,3
S1:
	dw 9
	symbol_b "main",5,0,1
	symbol_t 67,xc,"main",6,0
	symbol_n "main",67,4,1
f_code section code large align=1,1
	symbol_a "main",8,0,0
	line "",22,1,0
	public _main
_main:
	symbol_n "i",6,1,1
f_const section romdata large align=2,2
	symbol_a "",3,0,0
S2:
	db "hi"
	align 2
S50000:
	fdatad	2.50000000000000000000e+00 
	symbol_a "main",6,50331648,0
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_a "main",0,0,0
	symbol_b "main",6,0,1
f_code section code large align=1,1
	symbol_b "main",1,22,1
	push	IZ
	symbol_a "",51,0,0
	line "",23,3,0
	symbol_a "",9,1,44
	ld	IZ,(_count)
	ld	WA,IZ
	add	WA,(S1)
	ld	(_count),WA
	line "",24,3,0
	cp	IZ,0xa                    	;	10
	j	ge,L1
	pushw	S2 >> 16
	pushw	S2 & 0xffff
	symbol_a "",51,4,0
	pushw	(_ext)
	symbol_a "",51,6,0
	ld	XIY,S50000
	ld	XIX,(XIY+0x4)
	push	XIX
	ld	XIX,(XIY)
	push	XIX
	symbol_a "",51,14,0
	cal	_put
	symbol_a "",51,0,0
	lda	XSP,XSP+0xe
L1:  ;1 
	ld	HL,IZ
	symbol_a "",51,-1,0
	pop	IZ
	ret
	symbol_a "",51,0,0
	symbol_b "main",2,25,1
f_area section data large align=2,2
	symbol_a "count",8,0,0
	public _count
_count:
	dsb 2
	symbol_a "flag",3,0,0
_flag:
	dsb 1
	extern large _ext,_put
	end
