; Vorn C Compiler - Driver(32) Version 1.82 
; Option : -g -S -o unit.asm unit.c
; Vorn C Compiler - Parser (32) Version 1.8r.15
; Option: -g -XO -XM
; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Option: -g -XO -XM 
; Vorn C Compiler - Package (32) Version 4.70
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module unit_c
	symbol_a "1.8n",54,411,4
	file "unit.c",0,0,0
	symbol_a "_CVorn_VERSION",16,0,1
	symbol_a "470",16,0,2
	symbol_t 64,S,"pt",8,3,"x",6,0,"y",6,2,"z",8,4
	symbol_t 65,P,64,1
	symbol_t 66,Z,"",6,1,"",16,0
	symbol_t 67,P,66,1
	symbol_n "g_tab",66,4,0
	symbol_n "g_sum",8,4,0
	symbol_n "g_pt",64,4,0
	symbol_t 68,xc,"",6,-1
	symbol_n "helper",68,6,0
	symbol_b "f0",5,0,1
	symbol_t 68,xc,"f0",6,2,"a",6,0,"b",6,0
	symbol_n "f0",68,4,1
f_code section code large align=1,1
	symbol_a "f0",8,0,0
	line "",8,1,0
	public _f0
_f0:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40000,P,68,1
	symbol_a "f0",6,251658240,0
	symbol_a "i",2,45,1
	symbol_a "i",7,1,1
	symbol_a "s",2,44,1
	symbol_a "s",7,2,1
	symbol_a "f0",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f0",6,0,1
	symbol_b "f0",1,8,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",12,8,0
	symbol_a "",9,2,44
	ld	IZ,0x0
	line "",12,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",12,25,0
	ldb	(XSP+0x8),0x26           	;	38
	line "",13,13,0
	symbol_a "",9,1,45
	ld	QIZ,0x0
	ld	WA,QIZ
	cp	WA,(XSP+0xe)
	j	ge,L1
L2:  ;1 
	line "",14,23,0
	cpw	(_g_tab + 0x1e),0x2a     	;	'*' 42
	j	le,L3
	line "",15,34,0
	ld	WA,(_g_tab + 0x2)
	and	WA,0xad                  	;	0000000010101101b
	add	IZ,WA
	j	L4
L3:  ;1 
	line "",17,32,0
	ld	WA,QIZ
	muls	XWA,0xe                 	;	14
	add	WA,0x5e                  	;	94
	sub	IZ,WA
L4:  ;1 
	line "",18,25,0
	ld	WA,IZ
	exts	XWA
	ld	XBC,0x221                 	;	545
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",13,25,0
	inc	0x1,QIZ
	line "",13,20,0
	ld	WA,QIZ
	cp	WA,(XSP+0xe)
	j	lt,L2
L1:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",20,16,0
	cp	WA,0x7
	j	eq,L14
	cp	WA,0x6
	j	eq,L13
	cp	WA,0x5
	j	eq,L12
	cp	WA,0x4
	j	eq,L11
	cp	WA,0x3
	j	eq,L10
	cp	WA,0x2
	j	eq,L9
	symbol_a "",9,0,45
	cp	WA,0x1
	j	eq,L8
	cp	WA,0x0
	j	eq,L6
	line "",29,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	IZ
	symbol_a "",51,4,0
	symbol_a "",9,0,44
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,44
	ld	IZ,HL
	j	L7
L6:  ;1 
	line "",21,25,0
	xor	IZ,(_g_tab + 0x1c)
	line "",21,32,0
	j	L7
L8:  ;1 
	line "",22,18,0
	xor	IZ,0x23                  	;	0000000000100011b
	line "",22,25,0
	j	L7
	symbol_a "",9,1,45
L9:  ;1 
	line "",23,32,0
	ld	WA,QIZ
	and	WA,0x6d                  	;	0000000001101101b
	sra	0x1,WA
	xor	IZ,WA
	line "",23,39,0
	j	L7
	symbol_a "",9,0,45
L10:  ;1 
	line "",24,31,0
	ld	WA,(_g_tab + 0xc)
	xor	IZ,WA
	line "",24,38,0
	j	L7
L11:  ;1 
	line "",25,17,0
	xor	IZ,(XSP+0xe)
	line "",25,24,0
	j	L7
L12:  ;1 
	line "",26,26,0
	xor	IZ,0x1d                  	;	0000000000011101b
	line "",26,33,0
	j	L7
L13:  ;1 
	line "",27,24,0
	ld	WA,(XSP+0x10)
	xor	IZ,WA
	line "",27,31,0
	j	L7
L14:  ;1 
	line "",28,24,0
	ld	WA,(XSP+0xe)
	xor	IZ,WA
L7:  ;8 
	line "",20,16,0
	cp	IZ,0x112                  	;	274
	j	le,L16
L17:  ;1 
	line "",31,28,0
	ld	WA,IZ
	exts	XWA
	divs	XWA,0x5
	ld	IZ,WA
	line "",31,17,0
	cp	IZ,0x112                  	;	274
	j	gt,L17
L16:  ;1 
	line "",32,13,0
	ld	(_g_pt),IZ
	line "",32,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",33,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",34,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x5f85               	;	00000000000000000101111110000101b
	ld	HL,WA
	add	HL,IZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f0",2,35,1
	symbol_b "f1",5,0,1
	symbol_t 68,xc,"f1",6,2,"a",6,0,"b",6,0
	symbol_n "f1",68,4,1
	symbol_a "f1",8,0,0
	line "",37,1,0
	public _f1
_f1:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40001,P,68,1
	symbol_a "f1",6,50331648,0
	symbol_a "s",2,44,1
	symbol_a "s",7,2,1
	symbol_a "f1",0,8,0
	symbol_a "i",1, 2,1
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f1",6,0,1
	symbol_b "f1",1,37,1
	dec	0x8,XSP
	push	IZ
	symbol_a "",51,0,0
	line "",41,8,0
	symbol_a "",9,2,44
	ld	IZ,0x0
	line "",41,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",41,26,0
	ldb	(XSP+0x8),0xaf           	;	175
	line "",42,13,0
	ldw	(XSP+0x2),0x0
	ld	WA,(XSP+0x2)
	cp	WA,(XSP+0xe)
	j	ge,L18
L19:  ;1 
	line "",43,21,0
	ld	WA,(XSP+0xe)
	muls	XWA,0x3
	cp	WA,0x16                   	;	22
	j	le,L20
	line "",44,13,0
	add	IZ,(XSP+0x2)
	j	L21
L20:  ;1 
	line "",46,44,0
	ld	WA,(XSP+0xe)
	muls	XWA,0x1b                	;	27
	ld	BC,WA
	ld	WA,(XSP+0xe)
	sra	0x3,WA
	add	WA,(XSP+0x10)
	add	WA,BC
	sub	IZ,WA
L21:  ;1 
	line "",47,25,0
	ld	WA,IZ
	exts	XWA
	ld	XBC,0x212                 	;	530
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",42,25,0
	incw	0x1,(XSP+0x2)
	line "",42,20,0
	ld	WA,(XSP+0x2)
	cp	WA,(XSP+0xe)
	j	lt,L19
L18:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",49,16,0
	cp	WA,0x7
	j	eq,L31
	cp	WA,0x6
	j	eq,L30
	cp	WA,0x5
	j	eq,L29
	cp	WA,0x4
	j	eq,L28
	cp	WA,0x3
	j	eq,L27
	cp	WA,0x2
	j	eq,L26
	cp	WA,0x1
	j	eq,L25
	cp	WA,0x0
	j	eq,L23
	line "",58,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	IZ
	symbol_a "",51,4,0
	symbol_a "",9,0,44
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,44
	ld	IZ,HL
	j	L24
L23:  ;1 
	line "",50,23,0
	ld	WA,(XSP+0xe)
	muls	XWA,0x7
	xor	IZ,WA
	line "",50,30,0
	j	L24
L25:  ;1 
	line "",51,17,0
	xor	IZ,(XSP+0xe)
	line "",51,24,0
	j	L24
L26:  ;1 
	line "",52,23,0
	ld	WA,(XSP+0xe)
	sla	0x3,WA
	xor	IZ,WA
	line "",52,30,0
	j	L24
L27:  ;1 
	line "",53,39,0
	ld	WA,(XSP+0x10)
	and	WA,0xb7                  	;	0000000010110111b
	ld	BC,(XSP+0x10)
	and	BC,0xb2                  	;	0000000010110010b
	add	BC,WA
	xor	IZ,BC
	line "",53,46,0
	j	L24
L28:  ;1 
	line "",54,25,0
	xor	IZ,0x8                   	;	0000000000001000b
	line "",54,32,0
	j	L24
L29:  ;1 
	line "",55,25,0
	xor	IZ,(_g_tab + 0x16)
	line "",55,32,0
	j	L24
L30:  ;1 
	line "",56,30,0
	ld	WA,(XSP+0x2)
	xor	IZ,WA
	line "",56,37,0
	j	L24
L31:  ;1 
	line "",57,25,0
	xor	IZ,(_g_tab + 0x16)
L24:  ;8 
	line "",49,16,0
	cp	IZ,0xff                   	;	255
	j	le,L33
L34:  ;1 
	line "",60,28,0
	ld	WA,IZ
	exts	XWA
	divs	XWA,0x4
	ld	IZ,WA
	line "",60,17,0
	cp	IZ,0xff                   	;	255
	j	gt,L34
L33:  ;1 
	line "",61,13,0
	ld	(_g_pt),IZ
	line "",61,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",62,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",63,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x6dcb               	;	00000000000000000110110111001011b
	ld	HL,WA
	add	HL,IZ
	symbol_a "",51,-1,0
	pop	IZ
	inc	0x8,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f1",2,64,1
	symbol_b "f2",5,0,1
	symbol_t 68,xc,"f2",6,2,"a",6,0,"b",6,0
	symbol_n "f2",68,4,1
	symbol_a "f2",8,0,0
	line "",66,1,0
	public _f2
_f2:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40002,P,68,1
	symbol_a "f2",6,251658240,0
	symbol_a "i",2,45,1
	symbol_a "i",7,1,1
	symbol_a "s",2,44,1
	symbol_a "s",7,2,1
	symbol_a "f2",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f2",6,0,1
	symbol_b "f2",1,66,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",70,8,0
	symbol_a "",9,2,44
	ld	IZ,0x0
	line "",70,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",70,26,0
	ldb	(XSP+0x8),0xc4           	;	196
	line "",71,13,0
	symbol_a "",9,1,45
	ld	QIZ,0x0
	ld	WA,QIZ
	cp	WA,(XSP+0xe)
	j	ge,L35
L36:  ;1 
	line "",72,36,0
	ld	WA,(XSP+0xe)
	add	WA,0x11                  	;	17
	add	WA,(_g_tab + 0x1c)
	cp	WA,0x28                   	;	'(' 40
	j	le,L37
	line "",73,26,0
	ld	WA,QIZ
	add	WA,0x54                  	;	84
	add	IZ,WA
	j	L38
L37:  ;1 
	line "",75,27,0
	ld	WA,(_g_tab + 0x10)
	sub	IZ,WA
L38:  ;1 
	line "",76,25,0
	ld	WA,IZ
	exts	XWA
	ld	XBC,0x2f3                 	;	755
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",71,25,0
	inc	0x1,QIZ
	line "",71,20,0
	ld	WA,QIZ
	cp	WA,(XSP+0xe)
	j	lt,L36
L35:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",78,16,0
	cp	WA,0x7
	j	eq,L48
	cp	WA,0x6
	j	eq,L47
	cp	WA,0x5
	j	eq,L46
	cp	WA,0x4
	j	eq,L45
	cp	WA,0x3
	j	eq,L44
	symbol_a "",9,0,45
	cp	WA,0x2
	j	eq,L43
	cp	WA,0x1
	j	eq,L42
	cp	WA,0x0
	j	eq,L40
	line "",87,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	IZ
	symbol_a "",51,4,0
	symbol_a "",9,0,44
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,44
	ld	IZ,HL
	j	L41
L40:  ;1 
	line "",79,17,0
	xor	IZ,(XSP+0x10)
	line "",79,24,0
	j	L41
L42:  ;1 
	line "",80,32,0
	ld	WA,(_g_tab + 0x2)
	and	WA,0xce                  	;	0000000011001110b
	xor	IZ,WA
	line "",80,39,0
	j	L41
L43:  ;1 
	line "",81,33,0
	ld	WA,(XSP+0x10)
	and	WA,0x82                  	;	0000000010000010b
	xor	IZ,WA
	line "",81,40,0
	j	L41
	symbol_a "",9,1,45
L44:  ;1 
	line "",82,17,0
	xor	IZ,QIZ
	line "",82,24,0
	j	L41
L45:  ;1 
	line "",83,30,0
	ld	WA,QIZ
	and	WA,0x2c                  	;	0000000000101100b
	sla	0x3,WA
	xor	IZ,WA
	line "",83,37,0
	j	L41
	symbol_a "",9,0,45
L46:  ;1 
	line "",84,24,0
	ld	WA,(XSP+0x10)
	sra	0x2,WA
	xor	IZ,WA
	line "",84,31,0
	j	L41
L47:  ;1 
	line "",85,23,0
	ld	WA,(XSP+0xe)
	sla	0x2,WA
	xor	IZ,WA
	line "",85,30,0
	j	L41
	symbol_a "",9,1,45
L48:  ;1 
	line "",86,17,0
	xor	IZ,QIZ
	symbol_a "",9,0,45
L41:  ;8 
	line "",78,16,0
	cp	IZ,0x142                  	;	322
	j	le,L50
L51:  ;1 
	line "",89,28,0
	ld	WA,IZ
	exts	XWA
	divs	XWA,0x4
	ld	IZ,WA
	line "",89,17,0
	cp	IZ,0x142                  	;	322
	j	gt,L51
L50:  ;1 
	line "",90,13,0
	ld	(_g_pt),IZ
	line "",90,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",91,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",92,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x6d71               	;	00000000000000000110110101110001b
	ld	HL,WA
	add	HL,IZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f2",2,93,1
	symbol_b "f3",5,0,1
	symbol_t 68,xc,"f3",6,2,"a",6,0,"b",6,0
	symbol_n "f3",68,4,1
	symbol_a "f3",8,0,0
	line "",95,1,0
	public _f3
_f3:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40003,P,68,1
	symbol_a "f3",6,251658240,0
	symbol_a "i",2,45,1
	symbol_a "i",7,1,1
	symbol_a "s",2,44,1
	symbol_a "s",7,2,1
	symbol_a "f3",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f3",6,0,1
	symbol_b "f3",1,95,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",99,8,0
	symbol_a "",9,2,44
	ld	IZ,0x0
	line "",99,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",99,26,0
	ldb	(XSP+0x8),0xa2           	;	162
	line "",100,13,0
	symbol_a "",9,1,45
	ld	QIZ,0x0
	ld	WA,QIZ
	cp	WA,(XSP+0xe)
	j	ge,L52
L53:  ;1 
	line "",101,21,0
	ld	WA,(XSP+0x10)
	sra	0x3,WA
	cp	WA,0x9
	j	le,L54
	line "",102,21,0
	add	IZ,(_g_tab + 0x1c)
	j	L55
L54:  ;1 
	line "",104,20,0
	ld	WA,(XSP+0xe)
	sra	0x2,WA
	sub	IZ,WA
L55:  ;1 
	line "",105,25,0
	ld	WA,IZ
	exts	XWA
	ld	XBC,0x375                 	;	885
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",100,25,0
	inc	0x1,QIZ
	line "",100,20,0
	ld	WA,QIZ
	cp	WA,(XSP+0xe)
	j	lt,L53
L52:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",107,16,0
	cp	WA,0x7
	j	eq,L65
	cp	WA,0x6
	j	eq,L64
	cp	WA,0x5
	j	eq,L63
	cp	WA,0x4
	j	eq,L62
	cp	WA,0x3
	j	eq,L61
	cp	WA,0x2
	j	eq,L60
	symbol_a "",9,0,45
	cp	WA,0x1
	j	eq,L59
	cp	WA,0x0
	j	eq,L57
	line "",116,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	IZ
	symbol_a "",51,4,0
	symbol_a "",9,0,44
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,44
	ld	IZ,HL
	j	L58
L57:  ;1 
	line "",108,17,0
	xor	IZ,(XSP+0xe)
	line "",108,24,0
	j	L58
L59:  ;1 
	line "",109,18,0
	xor	IZ,0x21                  	;	0000000000100001b
	line "",109,25,0
	j	L58
	symbol_a "",9,1,45
L60:  ;1 
	line "",110,29,0
	ld	WA,QIZ
	add	WA,(XSP+0x10)
	muls	XWA,0x5
	xor	IZ,WA
	line "",110,36,0
	j	L58
L61:  ;1 
	line "",111,17,0
	xor	IZ,QIZ
	line "",111,24,0
	j	L58
	symbol_a "",9,0,45
L62:  ;1 
	line "",112,24,0
	xor	IZ,(_g_tab + 0x10)
	line "",112,31,0
	j	L58
L63:  ;1 
	line "",113,17,0
	xor	IZ,(XSP+0xe)
	line "",113,24,0
	j	L58
	symbol_a "",9,1,45
L64:  ;1 
	line "",114,17,0
	xor	IZ,QIZ
	line "",114,24,0
	j	L58
	symbol_a "",9,0,45
L65:  ;1 
	line "",115,17,0
	xor	IZ,(XSP+0xe)
L58:  ;8 
	line "",107,16,0
	cp	IZ,0x25                   	;	'%' 37
	j	le,L67
L68:  ;1 
	line "",118,27,0
	ld	WA,IZ
	exts	XWA
	divs	XWA,0x7
	ld	IZ,WA
	line "",118,16,0
	cp	IZ,0x25                   	;	'%' 37
	j	gt,L68
L67:  ;1 
	line "",119,13,0
	ld	(_g_pt),IZ
	line "",119,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",120,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",121,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x6f24               	;	00000000000000000110111100100100b
	ld	HL,WA
	add	HL,IZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f3",2,122,1
	symbol_b "f4",5,0,1
	symbol_t 68,xc,"f4",6,2,"a",6,0,"b",6,0
	symbol_n "f4",68,4,1
	symbol_a "f4",8,0,0
	line "",124,1,0
	public _f4
_f4:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40004,P,68,1
	symbol_a "f4",6,50331648,0
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_a "f4",0,8,0
	symbol_a "s",1, 2,1
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f4",6,0,1
	symbol_b "f4",1,124,1
	dec	0x8,XSP
	push	IZ
	symbol_a "",51,0,0
	line "",128,8,0
	ldw	(XSP+0x2),0x0
	line "",128,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",128,25,0
	ldb	(XSP+0x8),0x51           	;	81
	line "",129,13,0
	symbol_a "",9,1,44
	ld	IZ,0x0
	cp	IZ,(XSP+0xe)
	j	ge,L69
L70:  ;1 
	line "",130,22,0
	ld	WA,(XSP+0xe)
	and	WA,0x2f                  	;	0000000000101111b
	cp	WA,0x2f                   	;	'/' 47
	j	le,L71
	line "",131,13,0
	ld	WA,(XSP+0x10)
	add	(XSP+0x2),WA
	j	L72
L71:  ;1 
	line "",133,13,0
	ld	WA,(XSP+0xe)
	sub	(XSP+0x2),WA
L72:  ;1 
	line "",134,25,0
	ld	WA,(XSP+0x2)
	exts	XWA
	ld	XBC,0xd2                  	;	210
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",129,25,0
	inc	0x1,IZ
	line "",129,20,0
	cp	IZ,(XSP+0xe)
	j	lt,L70
L69:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",136,16,0
	cp	WA,0x7
	j	eq,L82
	cp	WA,0x6
	j	eq,L81
	cp	WA,0x5
	j	eq,L80
	cp	WA,0x4
	j	eq,L79
	cp	WA,0x3
	j	eq,L78
	cp	WA,0x2
	j	eq,L77
	cp	WA,0x1
	j	eq,L76
	cp	WA,0x0
	j	eq,L74
	line "",145,28,0
	symbol_a "",9,0,44
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	pushw	(XSP+0x4)
	symbol_a "",51,4,0
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	ld	(XSP+0x2),HL
	j	L75
	symbol_a "",9,1,44
L74:  ;1 
	line "",137,23,0
	ld	WA,IZ
	sla	0x3,WA
	xor	(XSP+0x2),WA
	line "",137,30,0
	j	L75
L76:  ;1 
	line "",138,32,0
	ld	WA,IZ
	and	WA,0xed                  	;	0000000011101101b
	sra	0x1,WA
	xor	(XSP+0x2),WA
	line "",138,39,0
	j	L75
L77:  ;1 
	line "",139,36,0
	ld	WA,(XSP+0xe)
	add	WA,IZ
	ld	BC,(XSP+0xe)
	sra	0x3,BC
	add	BC,WA
	xor	(XSP+0x2),BC
	line "",139,43,0
	j	L75
	symbol_a "",9,0,44
L78:  ;1 
	line "",140,31,0
	ld	WA,(XSP+0x10)
	and	WA,0xe2                  	;	0000000011100010b
	xor	(XSP+0x2),WA
	line "",140,38,0
	j	L75
L79:  ;1 
	line "",141,30,0
	ld	WA,(XSP+0xe)
	add	WA,0x31                  	;	49
	xor	(XSP+0x2),WA
	line "",141,37,0
	j	L75
L80:  ;1 
	line "",142,24,0
	ld	WA,(_g_tab + 0x6)
	xor	(XSP+0x2),WA
	line "",142,31,0
	j	L75
	symbol_a "",9,1,44
L81:  ;1 
	line "",143,37,0
	ld	WA,IZ
	sra	0x2,WA
	add	WA,(_g_tab + 0x8)
	xor	(XSP+0x2),WA
	line "",143,44,0
	j	L75
	symbol_a "",9,0,44
L82:  ;1 
	line "",144,33,0
	ld	WA,(_g_tab + 0x1c)
	and	WA,0xc0                  	;	0000000011000000b
	xor	(XSP+0x2),WA
L75:  ;8 
	line "",136,16,0
	cpw	(XSP+0x2),0x20b          	;	523
	j	le,L84
L85:  ;1 
	line "",147,28,0
	ld	WA,(XSP+0x2)
	exts	XWA
	divs	XWA,0x8
	ld	(XSP+0x2),WA
	line "",147,17,0
	cpw	(XSP+0x2),0x20b          	;	523
	j	gt,L85
L84:  ;1 
	line "",148,13,0
	ld	WA,(XSP+0x2)
	ld	(_g_pt),WA
	line "",148,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",149,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",150,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x47b1               	;	00000000000000000100011110110001b
	ld	HL,WA
	add	HL,(XSP+0x2)
	symbol_a "",51,-1,0
	pop	IZ
	inc	0x8,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f4",2,151,1
	symbol_b "f5",5,0,1
	symbol_t 68,xc,"f5",6,2,"a",6,0,"b",6,0
	symbol_n "f5",68,4,1
	symbol_a "f5",8,0,0
	line "",153,1,0
	public _f5
_f5:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40005,P,68,1
	symbol_a "f5",6,251658240,0
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_a "s",2,45,1
	symbol_a "s",7,2,1
	symbol_a "f5",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f5",6,0,1
	symbol_b "f5",1,153,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",157,8,0
	symbol_a "",9,2,45
	ld	QIZ,0x0
	line "",157,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",157,26,0
	ldb	(XSP+0x8),0x85           	;	133
	line "",158,13,0
	symbol_a "",9,1,44
	ld	IZ,0x0
	cp	IZ,(XSP+0xe)
	j	ge,L86
L87:  ;1 
	line "",159,15,0
	cpw	(XSP+0x10),0x14          	;	20
	j	le,L88
	line "",160,21,0
	ld	WA,QIZ
	add	WA,(_g_tab + 0x1c)
	ld	QIZ,WA
	j	L89
L88:  ;1 
	line "",162,13,0
	ld	WA,QIZ
	sub	WA,(XSP+0xe)
	ld	QIZ,WA
L89:  ;1 
	line "",163,25,0
	ld	WA,QIZ
	exts	XWA
	ld	XBC,0x8a                  	;	138
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",158,25,0
	inc	0x1,IZ
	line "",158,20,0
	cp	IZ,(XSP+0xe)
	j	lt,L87
L86:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",165,16,0
	cp	WA,0x7
	j	eq,L99
	cp	WA,0x6
	j	eq,L98
	cp	WA,0x5
	j	eq,L97
	cp	WA,0x4
	j	eq,L96
	cp	WA,0x3
	j	eq,L95
	cp	WA,0x2
	j	eq,L94
	symbol_a "",9,0,44
	cp	WA,0x1
	j	eq,L93
	cp	WA,0x0
	j	eq,L91
	line "",174,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	QIZ
	symbol_a "",51,4,0
	symbol_a "",9,0,45
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,45
	ld	QIZ,HL
	j	L92
L91:  ;1 
	line "",166,18,0
	ld	WA,QIZ
	xor	WA,0x48                  	;	0000000001001000b
	ld	QIZ,WA
	line "",166,25,0
	j	L92
L93:  ;1 
	line "",167,24,0
	ld	WA,QIZ
	xor	WA,(_g_tab + 0x4)
	ld	QIZ,WA
	line "",167,31,0
	j	L92
	symbol_a "",9,1,44
L94:  ;1 
	line "",168,31,0
	ld	WA,IZ
	muls	XWA,0x6
	ld	BC,WA
	and	BC,0xc9                  	;	0000000011001001b
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",168,38,0
	j	L92
	symbol_a "",9,0,44
L95:  ;1 
	line "",169,18,0
	ld	WA,QIZ
	xor	WA,0x46                  	;	0000000001000110b
	ld	QIZ,WA
	line "",169,25,0
	j	L92
L96:  ;1 
	line "",170,26,0
	ld	WA,QIZ
	xor	WA,0x60                  	;	0000000001100000b
	ld	QIZ,WA
	line "",170,33,0
	j	L92
	symbol_a "",9,1,44
L97:  ;1 
	line "",171,30,0
	ld	WA,(XSP+0x10)
	add	WA,IZ
	ld	BC,WA
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",171,37,0
	j	L92
	symbol_a "",9,0,44
L98:  ;1 
	line "",172,24,0
	ld	WA,QIZ
	xor	WA,(_g_tab + 0x4)
	ld	QIZ,WA
	line "",172,31,0
	j	L92
L99:  ;1 
	line "",173,24,0
	ld	BC,(XSP+0xe)
	and	BC,0x4c                  	;	0000000001001100b
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
L92:  ;8 
	line "",165,16,0
	cp	QIZ,0x1ed                 	;	493
	j	le,L101
L102:  ;1 
	line "",176,28,0
	ld	WA,QIZ
	exts	XWA
	divs	XWA,0x8
	ld	QIZ,WA
	line "",176,17,0
	cp	QIZ,0x1ed                 	;	493
	j	gt,L102
L101:  ;1 
	line "",177,13,0
	ld	WA,QIZ
	ld	(_g_pt),WA
	line "",177,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",178,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",179,31,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x1d25               	;	00000000000000000001110100100101b
	ld	HL,WA
	add	HL,QIZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f5",2,180,1
	symbol_b "f6",5,0,1
	symbol_t 68,xc,"f6",6,2,"a",6,0,"b",6,0
	symbol_n "f6",68,4,1
	symbol_a "f6",8,0,0
	line "",182,1,0
	public _f6
_f6:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40006,P,68,1
	symbol_a "f6",6,251658240,0
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_a "s",2,45,1
	symbol_a "s",7,2,1
	symbol_a "f6",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f6",6,0,1
	symbol_b "f6",1,182,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",186,8,0
	symbol_a "",9,2,45
	ld	QIZ,0x0
	line "",186,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",186,26,0
	ldb	(XSP+0x8),0x73           	;	115
	line "",187,13,0
	symbol_a "",9,1,44
	ld	IZ,0x0
	cp	IZ,(XSP+0xe)
	j	ge,L103
L104:  ;1 
	line "",188,30,0
	ld	WA,IZ
	and	WA,0x38                  	;	0000000000111000b
	cp	WA,0xb                    	;	11
	j	le,L105
	line "",189,13,0
	ld	WA,QIZ
	add	WA,(XSP+0x10)
	ld	QIZ,WA
	j	L106
L105:  ;1 
	line "",191,21,0
	ld	WA,QIZ
	sub	WA,(_g_tab + 0x1c)
	ld	QIZ,WA
L106:  ;1 
	line "",192,25,0
	ld	WA,QIZ
	exts	XWA
	ld	XBC,0x299                 	;	665
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",187,25,0
	inc	0x1,IZ
	line "",187,20,0
	cp	IZ,(XSP+0xe)
	j	lt,L104
L103:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",194,16,0
	cp	WA,0x7
	j	eq,L116
	cp	WA,0x6
	j	eq,L115
	cp	WA,0x5
	j	eq,L114
	cp	WA,0x4
	j	eq,L113
	cp	WA,0x3
	j	eq,L112
	cp	WA,0x2
	j	eq,L111
	symbol_a "",9,0,44
	cp	WA,0x1
	j	eq,L110
	cp	WA,0x0
	j	eq,L108
	line "",203,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	QIZ
	symbol_a "",51,4,0
	symbol_a "",9,0,45
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,45
	ld	QIZ,HL
	j	L109
L108:  ;1 
	line "",195,31,0
	ld	BC,(XSP+0x10)
	sra	0x5,BC
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",195,38,0
	j	L109
L110:  ;1 
	line "",196,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0x10)
	ld	QIZ,WA
	line "",196,24,0
	j	L109
	symbol_a "",9,1,44
L111:  ;1 
	line "",197,24,0
	ld	BC,IZ
	and	BC,0x45                  	;	0000000001000101b
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",197,31,0
	j	L109
	symbol_a "",9,0,44
L112:  ;1 
	line "",198,18,0
	ld	WA,QIZ
	xor	WA,0x41                  	;	0000000001000001b
	ld	QIZ,WA
	line "",198,25,0
	j	L109
L113:  ;1 
	line "",199,18,0
	ld	WA,QIZ
	xor	WA,0x33                  	;	0000000000110011b
	ld	QIZ,WA
	line "",199,25,0
	j	L109
L114:  ;1 
	line "",200,24,0
	ld	BC,(XSP+0x10)
	sra	0x3,BC
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",200,31,0
	j	L109
	symbol_a "",9,1,44
L115:  ;1 
	line "",201,17,0
	ld	WA,QIZ
	xor	WA,IZ
	ld	QIZ,WA
	line "",201,24,0
	j	L109
	symbol_a "",9,0,44
L116:  ;1 
	line "",202,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0xe)
	ld	QIZ,WA
L109:  ;8 
	line "",194,16,0
	cp	QIZ,0x35b                 	;	859
	j	le,L118
L119:  ;1 
	line "",205,28,0
	ld	WA,QIZ
	exts	XWA
	divs	XWA,0x3
	ld	QIZ,WA
	line "",205,17,0
	cp	QIZ,0x35b                 	;	859
	j	gt,L119
L118:  ;1 
	line "",206,13,0
	ld	WA,QIZ
	ld	(_g_pt),WA
	line "",206,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",207,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",208,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x3f94               	;	00000000000000000011111110010100b
	ld	HL,WA
	add	HL,QIZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f6",2,209,1
	symbol_b "f7",5,0,1
	symbol_t 68,xc,"f7",6,2,"a",6,0,"b",6,0
	symbol_n "f7",68,4,1
	symbol_a "f7",8,0,0
	line "",211,1,0
	public _f7
_f7:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40007,P,68,1
	symbol_a "f7",6,251658240,0
	symbol_a "i",2,45,1
	symbol_a "i",7,1,1
	symbol_a "s",2,44,1
	symbol_a "s",7,2,1
	symbol_a "f7",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f7",6,0,1
	symbol_b "f7",1,211,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",215,8,0
	symbol_a "",9,2,44
	ld	IZ,0x0
	line "",215,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",215,26,0
	ldb	(XSP+0x8),0x87           	;	135
	line "",216,13,0
	symbol_a "",9,1,45
	ld	QIZ,0x0
	ld	WA,QIZ
	cp	WA,(XSP+0xe)
	j	ge,L120
L121:  ;1 
	line "",217,29,0
	ld	WA,QIZ
	and	WA,0x2a                  	;	0000000000101010b
	cp	WA,0x2e                   	;	'.' 46
	j	le,L122
	line "",218,20,0
	add	IZ,(_g_tab + 0x12)
	j	L123
L122:  ;1 
	line "",220,20,0
	sub	IZ,(_g_tab + 0x4)
L123:  ;1 
	line "",221,25,0
	ld	WA,IZ
	exts	XWA
	ld	XBC,0x34a                 	;	842
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",216,25,0
	inc	0x1,QIZ
	line "",216,20,0
	ld	WA,QIZ
	cp	WA,(XSP+0xe)
	j	lt,L121
	symbol_a "",9,0,45
L120:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",223,16,0
	cp	WA,0x7
	j	eq,L133
	cp	WA,0x6
	j	eq,L132
	cp	WA,0x5
	j	eq,L131
	cp	WA,0x4
	j	eq,L130
	cp	WA,0x3
	j	eq,L129
	cp	WA,0x2
	j	eq,L128
	cp	WA,0x1
	j	eq,L127
	cp	WA,0x0
	j	eq,L125
	line "",232,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	IZ
	symbol_a "",51,4,0
	symbol_a "",9,0,44
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,44
	ld	IZ,HL
	j	L126
L125:  ;1 
	line "",224,25,0
	xor	IZ,0x6                   	;	0000000000000110b
	line "",224,32,0
	j	L126
L127:  ;1 
	line "",225,26,0
	xor	IZ,0x4                   	;	0000000000000100b
	line "",225,33,0
	j	L126
L128:  ;1 
	line "",226,31,0
	ld	WA,(_g_tab + 0xa)
	xor	IZ,WA
	line "",226,38,0
	j	L126
L129:  ;1 
	line "",227,17,0
	xor	IZ,0x7                   	;	0000000000000111b
	line "",227,24,0
	j	L126
L130:  ;1 
	line "",228,24,0
	xor	IZ,(_g_tab + 0x4)
	line "",228,31,0
	j	L126
L131:  ;1 
	line "",229,24,0
	xor	IZ,(_g_tab + 0xe)
	line "",229,31,0
	j	L126
L132:  ;1 
	line "",230,24,0
	xor	IZ,(_g_tab + 0x8)
	line "",230,31,0
	j	L126
L133:  ;1 
	line "",231,17,0
	xor	IZ,(XSP+0x10)
L126:  ;8 
	line "",223,16,0
	cp	IZ,0x1d6                  	;	470
	j	le,L135
L136:  ;1 
	line "",234,28,0
	ld	WA,IZ
	exts	XWA
	divs	XWA,0x6
	ld	IZ,WA
	line "",234,17,0
	cp	IZ,0x1d6                  	;	470
	j	gt,L136
L135:  ;1 
	line "",235,13,0
	ld	(_g_pt),IZ
	line "",235,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",236,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",237,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x42fc               	;	00000000000000000100001011111100b
	ld	HL,WA
	add	HL,IZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f7",2,238,1
	symbol_b "f8",5,0,1
	symbol_t 68,xc,"f8",6,2,"a",6,0,"b",6,0
	symbol_n "f8",68,4,1
	symbol_a "f8",8,0,0
	line "",240,1,0
	public _f8
_f8:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40008,P,68,1
	symbol_a "f8",6,251658240,0
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_a "s",2,45,1
	symbol_a "s",7,2,1
	symbol_a "f8",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f8",6,0,1
	symbol_b "f8",1,240,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",244,8,0
	symbol_a "",9,2,45
	ld	QIZ,0x0
	line "",244,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",244,26,0
	ldb	(XSP+0x8),0xc1           	;	193
	line "",245,13,0
	symbol_a "",9,1,44
	ld	IZ,0x0
	cp	IZ,(XSP+0xe)
	j	ge,L137
L138:  ;1 
	line "",247,13,0
	ld	WA,QIZ
	add	WA,(XSP+0xe)
	ld	QIZ,WA
	line "",250,25,0
	exts	XWA
	ld	XBC,0x315                 	;	789
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",245,25,0
	inc	0x1,IZ
	line "",245,20,0
	cp	IZ,(XSP+0xe)
	j	lt,L138
L137:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",252,16,0
	cp	WA,0x7
	j	eq,L149
	cp	WA,0x6
	j	eq,L148
	cp	WA,0x5
	j	eq,L147
	cp	WA,0x4
	j	eq,L146
	symbol_a "",9,0,44
	cp	WA,0x3
	j	eq,L145
	cp	WA,0x2
	j	eq,L144
	cp	WA,0x1
	j	eq,L143
	cp	WA,0x0
	j	eq,L141
	line "",261,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	QIZ
	symbol_a "",51,4,0
	symbol_a "",9,0,45
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,45
	ld	QIZ,HL
	j	L142
L141:  ;1 
	line "",253,18,0
	ld	WA,QIZ
	xor	WA,0x20                  	;	0000000000100000b
	ld	QIZ,WA
	line "",253,25,0
	j	L142
L143:  ;1 
	line "",254,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0xe)
	ld	QIZ,WA
	line "",254,24,0
	j	L142
L144:  ;1 
	line "",255,24,0
	ld	WA,QIZ
	xor	WA,(_g_tab + 0xe)
	ld	QIZ,WA
	line "",255,31,0
	j	L142
L145:  ;1 
	line "",256,25,0
	ld	WA,QIZ
	xor	WA,(_g_tab + 0x16)
	ld	QIZ,WA
	line "",256,32,0
	j	L142
	symbol_a "",9,1,44
L146:  ;1 
	line "",257,17,0
	ld	WA,QIZ
	xor	WA,IZ
	ld	QIZ,WA
	line "",257,24,0
	j	L142
L147:  ;1 
	line "",258,24,0
	ld	BC,IZ
	sra	0x1,BC
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",258,31,0
	j	L142
L148:  ;1 
	line "",259,17,0
	ld	WA,QIZ
	xor	WA,IZ
	ld	QIZ,WA
	line "",259,24,0
	j	L142
L149:  ;1 
	line "",260,17,0
	ld	WA,QIZ
	xor	WA,IZ
	ld	QIZ,WA
	symbol_a "",9,0,44
L142:  ;8 
	line "",252,16,0
	cp	QIZ,0x2ad                 	;	685
	j	le,L151
L152:  ;1 
	line "",263,28,0
	ld	WA,QIZ
	exts	XWA
	divs	XWA,0x4
	ld	QIZ,WA
	line "",263,17,0
	cp	QIZ,0x2ad                 	;	685
	j	gt,L152
L151:  ;1 
	line "",264,13,0
	ld	WA,QIZ
	ld	(_g_pt),WA
	line "",264,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",265,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",266,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x6930               	;	00000000000000000110100100110000b
	ld	HL,WA
	add	HL,QIZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f8",2,267,1
	symbol_b "f9",5,0,1
	symbol_t 68,xc,"f9",6,2,"a",6,0,"b",6,0
	symbol_n "f9",68,4,1
	symbol_a "f9",8,0,0
	line "",269,1,0
	public _f9
_f9:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40009,P,68,1
	symbol_a "f9",6,251658240,0
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_a "s",2,45,1
	symbol_a "s",7,2,1
	symbol_a "f9",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f9",6,0,1
	symbol_b "f9",1,269,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",273,8,0
	symbol_a "",9,2,45
	ld	QIZ,0x0
	line "",273,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",273,25,0
	ldb	(XSP+0x8),0x12           	;	18
	line "",274,13,0
	symbol_a "",9,1,44
	ld	IZ,0x0
	cp	IZ,(XSP+0xe)
	j	ge,L153
L154:  ;1 
	line "",275,15,0
	cpw	(XSP+0x10),0x28          	;	'(' 40
	j	le,L155
	line "",276,33,0
	ld	WA,IZ
	sra	0x1,WA
	ld	BC,WA
	add	BC,IZ
	ld	WA,QIZ
	add	WA,BC
	ld	QIZ,WA
	j	L156
L155:  ;1 
	line "",278,27,0
	ld	BC,0x7
	add	BC,(XSP+0x10)
	ld	WA,QIZ
	sub	WA,BC
	ld	QIZ,WA
L156:  ;1 
	line "",279,24,0
	ld	WA,QIZ
	exts	XWA
	ld	XBC,0x16                  	;	22
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",274,25,0
	inc	0x1,IZ
	line "",274,20,0
	cp	IZ,(XSP+0xe)
	j	lt,L154
L153:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",281,16,0
	cp	WA,0x7
	j	eq,L166
	cp	WA,0x6
	j	eq,L165
	cp	WA,0x5
	j	eq,L164
	cp	WA,0x4
	j	eq,L163
	cp	WA,0x3
	j	eq,L162
	cp	WA,0x2
	j	eq,L161
	cp	WA,0x1
	j	eq,L160
	symbol_a "",9,0,44
	cp	WA,0x0
	j	eq,L158
	line "",290,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	QIZ
	symbol_a "",51,4,0
	symbol_a "",9,0,45
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,45
	ld	QIZ,HL
	j	L159
L158:  ;1 
	line "",282,24,0
	ld	WA,QIZ
	xor	WA,(_g_tab + 0x6)
	ld	QIZ,WA
	line "",282,31,0
	j	L159
	symbol_a "",9,1,44
L160:  ;1 
	line "",283,36,0
	ld	WA,IZ
	sla	0x3,WA
	ld	BC,WA
	add	BC,(_g_tab + 0xc)
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",283,43,0
	j	L159
	symbol_a "",9,0,44
L161:  ;1 
	line "",284,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0x10)
	ld	QIZ,WA
	line "",284,24,0
	j	L159
L162:  ;1 
	line "",285,24,0
	ld	BC,(XSP+0x10)
	add	BC,0x4d                  	;	77
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",285,31,0
	j	L159
L163:  ;1 
	line "",286,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0x10)
	ld	QIZ,WA
	line "",286,24,0
	j	L159
	symbol_a "",9,1,44
L164:  ;1 
	line "",287,24,0
	ld	BC,IZ
	and	BC,0x15                  	;	0000000000010101b
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",287,31,0
	j	L159
	symbol_a "",9,0,44
L165:  ;1 
	line "",288,31,0
	ld	WA,(XSP+0xe)
	add	WA,0x41                  	;	65
	ld	BC,WA
	sra	0x2,BC
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",288,38,0
	j	L159
L166:  ;1 
	line "",289,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0x10)
	ld	QIZ,WA
L159:  ;8 
	line "",281,16,0
	cp	QIZ,0x356                 	;	854
	j	le,L168
L169:  ;1 
	line "",292,28,0
	ld	WA,QIZ
	exts	XWA
	divs	XWA,0x8
	ld	QIZ,WA
	line "",292,17,0
	cp	QIZ,0x356                 	;	854
	j	gt,L169
L168:  ;1 
	line "",293,13,0
	ld	WA,QIZ
	ld	(_g_pt),WA
	line "",293,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",294,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",295,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x4673               	;	00000000000000000100011001110011b
	ld	HL,WA
	add	HL,QIZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f9",2,296,1
	symbol_b "f10",5,0,1
	symbol_t 68,xc,"f10",6,2,"a",6,0,"b",6,0
	symbol_n "f10",68,4,1
	symbol_a "f10",8,0,0
	line "",298,1,0
	public _f10
_f10:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40010,P,68,1
	symbol_a "f10",6,251658240,0
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_a "s",2,45,1
	symbol_a "s",7,2,1
	symbol_a "f10",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f10",6,0,1
	symbol_b "f10",1,298,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",302,8,0
	symbol_a "",9,2,45
	ld	QIZ,0x0
	line "",302,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",302,25,0
	ldb	(XSP+0x8),0x37           	;	55
	line "",303,13,0
	symbol_a "",9,1,44
	ld	IZ,0x0
	cp	IZ,(XSP+0xe)
	j	ge,L170
L171:  ;1 
	line "",304,29,0
	ld	WA,(XSP+0x10)
	sra	0x4,WA
	cp	WA,0x30                   	;	'0' 48
	j	le,L172
	line "",305,13,0
	ld	WA,QIZ
	add	WA,IZ
	ld	QIZ,WA
	j	L173
L172:  ;1 
	line "",307,28,0
	ld	BC,(_g_tab + 0x14)
	ld	WA,QIZ
	sub	WA,BC
	ld	QIZ,WA
L173:  ;1 
	line "",308,25,0
	ld	WA,QIZ
	exts	XWA
	ld	XBC,0x2f4                 	;	756
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",303,25,0
	inc	0x1,IZ
	line "",303,20,0
	cp	IZ,(XSP+0xe)
	j	lt,L171
L170:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",310,16,0
	cp	WA,0x7
	j	eq,L183
	cp	WA,0x6
	j	eq,L182
	cp	WA,0x5
	j	eq,L181
	cp	WA,0x4
	j	eq,L180
	symbol_a "",9,0,44
	cp	WA,0x3
	j	eq,L179
	cp	WA,0x2
	j	eq,L178
	cp	WA,0x1
	j	eq,L177
	cp	WA,0x0
	j	eq,L175
	line "",319,28,0
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	QIZ
	symbol_a "",51,4,0
	symbol_a "",9,0,45
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,45
	ld	QIZ,HL
	j	L176
L175:  ;1 
	line "",311,33,0
	ld	BC,(_g_tab + 0x18)
	and	BC,0x98                  	;	0000000010011000b
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",311,40,0
	j	L176
L177:  ;1 
	line "",312,30,0
	ld	WA,(XSP+0xe)
	inc	0x1,WA
	ld	BC,WA
	sra	0x2,BC
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",312,37,0
	j	L176
L178:  ;1 
	line "",313,37,0
	ld	WA,(XSP+0xe)
	sra	0x2,WA
	ld	BC,WA
	add	BC,0x237                 	;	567
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",313,44,0
	j	L176
L179:  ;1 
	line "",314,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0xe)
	ld	QIZ,WA
	line "",314,24,0
	j	L176
	symbol_a "",9,1,44
L180:  ;1 
	line "",315,31,0
	ld	WA,IZ
	and	WA,0xdd                  	;	0000000011011101b
	ld	BC,WA
	add	BC,(XSP+0xe)
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",315,38,0
	j	L176
	symbol_a "",9,0,44
L181:  ;1 
	line "",316,18,0
	ld	WA,QIZ
	xor	WA,0x51                  	;	0000000001010001b
	ld	QIZ,WA
	line "",316,25,0
	j	L176
L182:  ;1 
	line "",317,25,0
	ld	WA,QIZ
	xor	WA,(_g_tab + 0x1c)
	ld	QIZ,WA
	line "",317,32,0
	j	L176
L183:  ;1 
	line "",318,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0xe)
	ld	QIZ,WA
L176:  ;8 
	line "",310,16,0
	cp	QIZ,0x24f                 	;	591
	j	le,L185
L186:  ;1 
	line "",321,28,0
	ld	WA,QIZ
	exts	XWA
	divs	XWA,0x2
	ld	QIZ,WA
	line "",321,17,0
	cp	QIZ,0x24f                 	;	591
	j	gt,L186
L185:  ;1 
	line "",322,13,0
	ld	WA,QIZ
	ld	(_g_pt),WA
	line "",322,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",323,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",324,31,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x1e70               	;	00000000000000000001111001110000b
	ld	HL,WA
	add	HL,QIZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f10",2,325,1
	symbol_b "f11",5,0,1
	symbol_t 68,xc,"f11",6,2,"a",6,0,"b",6,0
	symbol_n "f11",68,4,1
	symbol_a "f11",8,0,0
	line "",327,1,0
	public _f11
_f11:
	symbol_n "i",6,1,1
	symbol_n "s",6,1,1
	symbol_n "acc",8,1,1
	symbol_n "c",3,1,1
	symbol_t 40011,P,68,1
	symbol_a "f11",6,251658240,0
	symbol_a "i",2,44,1
	symbol_a "i",7,1,1
	symbol_a "s",2,45,1
	symbol_a "s",7,2,1
	symbol_a "f11",0,6,0
	symbol_a "acc",1, 4,1
	symbol_a "c",1, 8,1
	symbol_a "a",1, 14,0
	symbol_a "b",1, 16,0
	symbol_b "f11",6,0,1
	symbol_b "f11",1,327,1
	dec	0x6,XSP
	push	XIZ
	symbol_a "",51,0,0
	line "",331,8,0
	symbol_a "",9,2,45
	ld	QIZ,0x0
	line "",331,17,0
	ld	XWA,0x0
	ld	(XSP+0x4),XWA
	line "",331,24,0
	ldb	(XSP+0x8),0x9
	line "",332,13,0
	symbol_a "",9,1,44
	ld	IZ,0x0
	cp	IZ,(XSP+0xe)
	j	ge,L187
L188:  ;1 
	line "",333,36,0
	ld	WA,(_g_tab + 0xa)
	add	WA,(_g_tab + 0x1e)
	cp	WA,0x14                   	;	20
	j	le,L189
	line "",334,21,0
	ld	WA,QIZ
	add	WA,(_g_tab + 0x14)
	ld	QIZ,WA
	j	L190
L189:  ;1 
	line "",336,53,0
	ld	WA,0x7b                   	;	123
	add	WA,(_g_tab + 0x4)
	ld	BC,(_g_tab + 0x14)
	add	BC,WA
	ld	WA,QIZ
	sub	WA,BC
	ld	QIZ,WA
L190:  ;1 
	line "",337,25,0
	ld	WA,QIZ
	exts	XWA
	ld	XBC,0x172                 	;	370
	cal	CVH_mulls
	add	(XSP+0x4),XHL
	line "",332,25,0
	inc	0x1,IZ
	line "",332,20,0
	cp	IZ,(XSP+0xe)
	j	lt,L188
L187:  ;1 
	ld	WA,(XSP+0x10)
	and	WA,0x7                   	;	0000000000000111b
	line "",339,16,0
	cp	WA,0x7
	j	eq,L200
	cp	WA,0x6
	j	eq,L199
	cp	WA,0x5
	j	eq,L198
	cp	WA,0x4
	j	eq,L197
	cp	WA,0x3
	j	eq,L196
	cp	WA,0x2
	j	eq,L195
	cp	WA,0x1
	j	eq,L194
	cp	WA,0x0
	j	eq,L192
	line "",348,28,0
	symbol_a "",9,0,44
	ld	A,(XSP+0x8)
	extz	WA
	push	WA
	symbol_a "",51,2,0
	push	QIZ
	symbol_a "",51,4,0
	symbol_a "",9,0,45
	cal	_helper
	symbol_a "",51,0,0
	inc	0x4,XSP
	symbol_a "",9,2,45
	ld	QIZ,HL
	j	L193
	symbol_a "",9,1,44
L192:  ;1 
	line "",340,36,0
	ld	WA,(XSP+0x10)
	muls	XWA,0x6
	add	WA,IZ
	ld	BC,WA
	add	BC,0x3c                  	;	60
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	line "",340,43,0
	j	L193
	symbol_a "",9,0,44
L194:  ;1 
	line "",341,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0x10)
	ld	QIZ,WA
	line "",341,24,0
	j	L193
L195:  ;1 
	line "",342,25,0
	ld	WA,QIZ
	xor	WA,(_g_tab + 0x1e)
	ld	QIZ,WA
	line "",342,32,0
	j	L193
	symbol_a "",9,1,44
L196:  ;1 
	line "",343,17,0
	ld	WA,QIZ
	xor	WA,IZ
	ld	QIZ,WA
	line "",343,24,0
	j	L193
	symbol_a "",9,0,44
L197:  ;1 
	line "",344,17,0
	ld	WA,QIZ
	xor	WA,(XSP+0x10)
	ld	QIZ,WA
	line "",344,24,0
	j	L193
L198:  ;1 
	line "",345,24,0
	ld	WA,QIZ
	xor	WA,(_g_tab + 0x8)
	ld	QIZ,WA
	line "",345,31,0
	j	L193
	symbol_a "",9,1,44
L199:  ;1 
	line "",346,17,0
	ld	WA,QIZ
	xor	WA,IZ
	ld	QIZ,WA
	line "",346,24,0
	j	L193
L200:  ;1 
	line "",347,23,0
	ld	BC,(XSP+0x10)
	add	BC,IZ
	ld	WA,QIZ
	xor	WA,BC
	ld	QIZ,WA
	symbol_a "",9,0,44
L193:  ;8 
	line "",339,16,0
	cp	QIZ,0x23b                 	;	571
	j	le,L202
L203:  ;1 
	line "",350,28,0
	ld	WA,QIZ
	exts	XWA
	divs	XWA,0x8
	ld	QIZ,WA
	line "",350,17,0
	cp	QIZ,0x23b                 	;	571
	j	gt,L203
L202:  ;1 
	line "",351,13,0
	ld	WA,QIZ
	ld	(_g_pt),WA
	line "",351,27,0
	ld	XWA,(XSP+0x4)
	ld	(_g_pt + 0x4),XWA
	line "",352,24,0
	ld	WA,(_g_pt + 0x2)
	exts	XWA
	add	XWA,(XSP+0x4)
	add	(_g_sum),XWA
	line "",353,32,0
	ld	XWA,(XSP+0x4)
	and	XWA,0x2b23               	;	00000000000000000010101100100011b
	ld	HL,WA
	add	HL,QIZ
	symbol_a "",51,-1,0
	pop	XIZ
	inc	0x6,XSP
	ret
	symbol_a "",51,0,0
	symbol_b "f11",2,354,1
	symbol_b "helper",5,0,1
	symbol_t 68,xc,"helper",6,2,"a",6,0,"b",6,0
	symbol_n "helper",68,4,1
	symbol_a "helper",8,0,0
	line "",355,26,0
	public _helper
_helper:
	symbol_a "helper",6,0,0
	symbol_a "helper",0,0,0
	symbol_a "a",1, 4,0
	symbol_a "b",1, 6,0
	symbol_b "helper",6,0,1
	symbol_b "helper",1,355,1
	symbol_a "",51,0,0
	line "",355,40,0
	ld	HL,(XSP+0x4)
	add	HL,(XSP+0x6)
	ret
	symbol_b "helper",2,355,1
f_area section data large align=2,2
	symbol_a "g_tab",8,0,0
	public _g_tab
_g_tab:
	dsb 32
	symbol_a "g_sum",8,0,0
	public _g_sum
_g_sum:
	dsb 4
	symbol_a "g_pt",8,0,0
	public _g_pt
_g_pt:
	dsb 8
	extern large CVH_mulls
	end
