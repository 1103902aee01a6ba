; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module swsplit_c
f_code section code large align=1,1
	public _run
_run:
f_const section romdata large align=2,2
S50000:
	dw	L12-L44
	dw	L13-L44
	dw	L14-L44
	dw	L16-L44
	dw	L17-L44
	dw	L18-L44
f_code section code large align=1,1
	ld	BC,(XSP+0x4)
	ld	WA,BC
	cp	BC,0x9
	j	gt,L43
	cp	WA,0x0
	j	ge,L11
L43:  ;1 
	sub	WA,0xa                   	;	10
	cp	WA,0x0
	j	lt,L15
	cp	WA,0x5
	j	gt,L15
	add	WA,WA
	ld	XIX,S50000
	ld	WA,(XIX+WA)
	lda	XIX,L44
	j	XIX+WA
L44:  ;1 
L11:  ;1 
	ld	HL,0x64                   	;	100
	ret
L12:  ;1 
	ld	HL,0x5
	ret
L13:  ;1 
	ld	HL,0x7
	ret
L14:  ;1 
	ldw	(_g),0x1
L15:  ;3 
	ld	HL,0x0
	ret
L16:  ;1 
	ld	HL,0xb                    	;	11
	ret
L17:  ;1 
	ld	HL,0xd                    	;	13
	ret
L18:  ;1 
	ld	HL,0x11                   	;	17
	ret
	public _few
_few:
	ld	BC,(XSP+0x4)
	ld	WA,BC
	cp	BC,0xa                    	;	10
	j	eq,L30
	cp	WA,0xb                    	;	11
	j	eq,L31
	cp	WA,0xc                    	;	12
	j	eq,L32
	cp	WA,0x9
	j	gt,L45
	cp	WA,0x0
	j	lt,L45
	ld	HL,0x64                   	;	100
	ret
L30:  ;1 
	ld	HL,0x5
	ret
L31:  ;1 
	ld	HL,0x7
	ret
L32:  ;1 
	ld	HL,0x9
	ret
L45:  ;2 
	ld	HL,0x0
	ret
	public _all
_all:
	ld	BC,(XSP+0x4)
	ld	WA,BC
	cp	BC,0xa                    	;	10
	j	gt,L42
	cp	WA,0x3
	j	lt,L42
	ldw	(_g),0x5
L42:  ;2 
	ld	HL,(_g)
	ret
f_area section data large align=2,2
	public _g
_g:
	dsb 2
	end
