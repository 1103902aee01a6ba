; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module opt_c
f_code section code large align=1,1
	public _twice
_twice:
	ld	WA,0x0
	add	WA,(_g)
	add	WA,(_g)
	ld	HL,WA
	ret
	public _arms
_arms:
	ld	WA,(XSP+0x6)
	ld	HL,(XSP+0x4)
	cpw	(XSP+0x8),0x0
	j	eq,L1
	add	HL,WA
	j	L2
L1:  ;1 
	add	HL,WA
	muls	XHL,0x3
L2:  ;1 
	ret
	public _heads
_heads:
	push	IZ
	cpw	(XSP+0x6),0x0
	j	eq,L3
	ld	IZ,0x1
	cal	_f
	j	L4
L3:  ;1 
	ld	IZ,0x1
	cal	_k
L4:  ;1 
	ld	HL,IZ
	pop	IZ
	ret
	public _clear
_clear:
	ld	DE,0x0
L6:  ;1 
	ld	WA,DE
	exts	XWA
	add	XWA,XWA
	ld	XBC,_tab
	add	XBC,XWA
	ldw	(XBC),0x0
	inc	0x1,DE
	cp	DE,0xa                    	;	10
	j	lt,L6
	ret
	public _pick
_pick:
f_const section romdata large align=2,2
S50000:
	dw	L8-L24
	dw	L10-L24
	dw	L11-L24
	dw	L12-L24
	dw	L13-L24
	dw	L14-L24
	dw	L15-L24
	dw	L16-L24
f_code section code large align=1,1
	ld	WA,(XSP+0x4)
	cp	WA,0x0
	j	m,L17
	cp	WA,0x7
	j	gt,L17
	add	WA,WA
	ld	XIX,S50000
	ld	WA,(XIX+WA)
	lda	XIX,L24
	j	XIX+WA
L24:  ;1 
L8:  ;1 
	ld	HL,0x5
	j	L9
L10:  ;1 
	ld	HL,0x9
	j	L9
L11:  ;1 
	ld	HL,0x7
	j	L9
L12:  ;1 
	ld	HL,0x3
	j	L9
L13:  ;1 
	ld	HL,0xb                    	;	11
	j	L9
L14:  ;1 
	ld	HL,0x2
	j	L9
L15:  ;1 
	ld	HL,0x8
	j	L9
L16:  ;1 
	ld	HL,0x4
	j	L9
L17:  ;3 
	ld	HL,0x0
L9:  ;8 
	ret
	public _sum
_sum:
	ld	BC,(XSP+0x8)
	ld	HL,0x0
	ld	DE,0x0
	cp	BC,0x0
	ret	le
L19:  ;1 
	ld	WA,(XSP+0x4)
	muls	XWA,(XSP+0x6)
	add	HL,WA
	inc	0x1,DE
	cp	DE,BC
	j	lt,L19
	ret
	public _copy
_copy:
	ld	DE,0x0
L21:  ;1 
	ld	WA,DE
	exts	XWA
	ld	XBC,XWA
	add	XBC,XBC
	ld	XHL,_tab
	add	XHL,XBC
	add	XWA,XWA
	ld	XBC,_src
	add	XBC,XWA
	ld	WA,(XBC)
	ld	(XHL),WA
	inc	0x1,DE
	cp	DE,0x8
	j	lt,L21
	ret
	public _stat
_stat:
	ld	WA,(XSP+0x4)
	ld	(_g),WA
	cp	WA,0x0
	j	eq,L22
	ld	WA,(_g)
	inc	0x1,WA
	j	L23
L22:  ;1 
	ld	WA,(_g)
	muls	XWA,0x3
L23:  ;1 
	add	WA,(_g)
	ld	HL,WA
	ret
f_area section data large align=2,2
	public _g
_g:
	dsb 2
	public _tab
_tab:
	dsb 20
	public _src
_src:
	dsb 16
	extern large _f,_k
	end
