; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module packrun_c
f_code section code large align=1,1
	public _sumidx
_sumidx:
	ld	WA,(XSP+0x4)
	ld	XBC,_ca + 0xffffffff
	ld	A,(XBC+WA)
	ld	E,A
	exts	DE
	ld	WA,(XSP+0x4)
	ld	XBC,_ca + 0x1
	ld	A,(XBC+WA)
	exts	WA
	muls	XWA,0xa                 	;	10
	ld	HL,WA
	add	HL,DE
	ret
	public _local
_local:
	dec	0x8,XSP
	ld	DE,0x0
	cp	DE,0x8
	j	ge,L1
L2:  ;1 
	ld	XBC,XSP
	ld	WA,DE
	muls	XWA,0x3
	inc	0x1,WA
	ld	(XBC+DE),A
	inc	0x1,DE
	cp	DE,0x8
	j	lt,L2
L1:  ;1 
	ld	WA,(XSP+0xc)
	lda	XBC,XSP-0x1
	ld	A,(XBC+WA)
	ld	E,A
	exts	DE
	ld	WA,(XSP+0xc)
	lda	XBC,XSP+0x2
	ld	A,(XBC+WA)
	exts	WA
	muls	XWA,0xa                 	;	10
	ld	HL,WA
	sub	HL,DE
	inc	0x8,XSP
	ret
	public _member
_member:
	ld	A,(XSP+0x4)
	exts	WA
	add	WA,WA
	ld	XBC,_tw
	ld	A,(XBC+WA)
	ld	E,A
	exts	DE
	ld	A,(XSP+0x4)
	exts	WA
	add	WA,WA
	ld	XBC,_tw + 0x1
	ld	A,(XBC+WA)
	exts	WA
	muls	XWA,0xa                 	;	10
	ld	HL,WA
	add	HL,DE
	ret
	public _member2
_member2:
	ld	WA,(XSP+0x6)
	exts	XWA
	add	XWA,XWA
	ld	XBC,_tw
	add	XBC,XWA
	ld	A,(XBC)
	exts	WA
	muls	XWA,0x64                	;	100
	ld	DE,WA
	ld	WA,(XSP+0x4)
	exts	XWA
	add	XWA,XWA
	ld	XBC,_tw
	add	XBC,XWA
	ld	A,(XBC+0x1)
	exts	WA
	ld	HL,WA
	add	HL,DE
	ret
	public _walk
_walk:
	ld	BC,(XSP+0x8)
	ld	XHL,0x0
	ld	XDE,(XSP+0x4)
	ld	WA,BC
	dec	0x1,BC
	cp	WA,0x0
	ret	le
L4:  ;1 
	add	XHL,(XDE+:4)
	ld	WA,BC
	dec	0x1,BC
	cp	WA,0x0
	j	gt,L4
	ret
	public _walk2
_walk2:
	ld	BC,(XSP+0x8)
	ld	XHL,0x0
	ld	XDE,(XSP+0x4)
	ld	WA,BC
	dec	0x1,BC
	cp	WA,0x0
	ret	le
L6:  ;1 
	lda	XWA,XDE+:4
	add	XHL,XHL
	add	XHL,(XWA)
	ld	WA,BC
	dec	0x1,BC
	cp	WA,0x0
	j	gt,L6
	ret
	public _addrn
_addrn:
	lda	XHL,_ns
	ret
	public _isns
_isns:
	ld	XWA,(XSP+0x4)
	cp	XWA,_ns
	scc	eq,HL
	ret
	public _above
_above:
	ld	XWA,(XSP+0x4)
	cp	XWA,_ns
	scc	ugt,HL
	ret
	public _branch
_branch:
	ld	XWA,(XSP+0x4)
	cp	XWA,_ns
	j	ne,L7
	ld	HL,0x7
	ret
L7:  ;1 
	ld	HL,0x3
	ret
	public _deref
_deref:
	ld	XWA,(XSP+0x4)
	ld	HL,(XWA)
	ret
	public _viaarg
_viaarg:
	ldw	(_ns),0x29               	;	41
	lda	XWA,_ns
	push	XWA
	cal	_deref
	inc	0x4,XSP
	ret
	public _nearsum
_nearsum:
	lda	XWA,_ns
	ld	HL,(_nt + 0x2)
	add	HL,(XWA)
	ret
	public _cdist
_cdist:
	ld	XWA,_nc
	sub	XWA,(XSP+0x4)
	ld	XHL,XWA
	ret
	public _sumptr
_sumptr:
	ld	XWA,0x6
	add	XWA,(XSP+0x4)
	ld	XDE,XWA
	lda	XWA,XDE-0x2
	ld	XHL,XWA
	ld	WA,(XDE)
	muls	XWA,0xa                 	;	10
	ld	BC,WA
	add	BC,(XHL)
	ld	WA,(XSP+0x8)
	exts	XWA
	add	XWA,XWA
	add	XWA,XDE
	ld	HL,(XWA)
	add	HL,BC
	ret
	public _farun
_farun:
	ld	WA,(XSP+0x4)
	inc	0x2,WA
	extz	XWA
	ld	XBC,_ca
	add	XBC,XWA
	ld	A,(XBC)
	ld	E,A
	exts	DE
	ld	WA,(XSP+0x4)
	extz	XWA
	ld	XBC,_ca
	add	XBC,XWA
	ld	A,(XBC)
	exts	WA
	muls	XWA,0xa                 	;	10
	ld	HL,WA
	add	HL,DE
	ret
	public _put2
_put2:
	ld	XBC,(XSP+0x4)
	ld	XDE,XBC
	inc	0x2,XBC
	ld	WA,(XSP+0x8)
	ld	(XDE),WA
	ld	WA,(XSP+0x8)
	inc	0x1,WA
	ld	(XBC),WA
	ret
	public _put3
_put3:
	ld	XBC,(XSP+0x4)
	ld	XDE,XBC
	ld	WA,(XSP+0x8)
	ld	(XDE),WA
	lda	XWA,XBC+0x2
	ld	XBC,XWA
	ld	WA,(XSP+0x8)
	inc	0x2,WA
	ld	(XBC),WA
	ret
	public _back
_back:
	ld	XHL,(XSP+0x4)
	ld	WA,(XSP+0x8)
	exts	XWA
	add	XHL,XWA
	ret
	public _check
_check:
	push	IZ
	ld	XHL,0x2710                	;	10000
	ld	DE,0x0
	cp	DE,0xc                    	;	12
	j	ge,L8
L9:  ;1 
	ld	XBC,_ca
	ld	WA,DE
	add	WA,WA
	inc	0x1,WA
	ld	(XBC+DE),A
	inc	0x1,DE
	cp	DE,0xc                    	;	12
	j	lt,L9
L8:  ;1 
	ld	DE,0x0
	cp	DE,0x5
	j	ge,L10
L11:  ;1 
	ld	WA,DE
	exts	XWA
	add	XWA,XWA
	ld	XBC,_tw
	add	XBC,XWA
	ld	WA,DE
	inc	0x1,WA
	ld	(XBC),A
	ld	WA,DE
	exts	XWA
	add	XWA,XWA
	ld	XBC,_tw
	add	XBC,XWA
	ld	WA,DE
	muls	XWA,0x5
	inc	0x2,WA
	ld	(XBC+0x1),A
	inc	0x1,DE
	cp	DE,0x5
	j	lt,L11
L10:  ;1 
	ld	DE,0x0
	cp	DE,0x6
	j	ge,L12
L13:  ;1 
	ld	WA,DE
	exts	XWA
	sll	0x2,XWA
	ld	XBC,_la
	add	XBC,XWA
	ld	(XBC),XHL
	add	XHL,0x2711               	;	10001
	inc	0x1,DE
	cp	DE,0x6
	j	lt,L13
L12:  ;1 
	ldw	(_nt),0x5
	ldw	(_nt + 0x2),0x6
	ldw	(_nt + 0x4),0x7
	ld	DE,0x0
	cp	DE,0x6
	j	ge,L14
L15:  ;1 
	ld	WA,DE
	exts	XWA
	add	XWA,XWA
	ld	XBC,_wv
	add	XBC,XWA
	ld	WA,DE
	muls	XWA,DE
	inc	0x3,WA
	ld	(XBC),WA
	inc	0x1,DE
	cp	DE,0x6
	j	lt,L15
L14:  ;1 
	pushw	0x5
	cal	_sumidx
	ld	IZ,HL
	add	IZ,IZ
	pushw	0x1
	cal	_sumidx
	add	HL,IZ
	ld	(_result),HL
	pushw	0x5
	cal	_local
	ld	IZ,HL
	pushw	0x1
	cal	_local
	add	HL,IZ
	ld	(_result + 0x2),HL
	pushw	0x4
	cal	_member
	ld	WA,HL
	muls	XWA,0x3
	ld	IZ,WA
	pushw	0x0
	cal	_member
	add	HL,IZ
	ld	(_result + 0x4),HL
	pushw	0x0
	pushw	0x2
	cal	_member2
	ld	IZ,HL
	pushw	0x3
	pushw	0x1
	cal	_member2
	add	HL,IZ
	ld	(_result + 0x6),HL
	pushw	0x6
	pushw	_la >> 16
	pushw	_la & 0xffff
	cal	_walk
	sra	0x3,XHL
	ld	(_result + 0x8),HL
	pushw	0x3
	ld	XWA,_la + 0x8
	push	XWA
	cal	_walk
	lda	XSP,XSP+0x20
	and	XHL,0x7fff               	;	00000000000000000111111111111111b
	ld	(_result + 0xa),HL
	pushw	0x4
	pushw	_la >> 16
	pushw	_la & 0xffff
	cal	_walk2
	and	XHL,0x7fff               	;	00000000000000000111111111111111b
	ld	(_result + 0xc),HL
	cal	_addrn
	cp	XHL,_ns
	scc	eq,WA
	ld	(_result + 0xe),WA
	pushw	_nt >> 16
	pushw	_nt & 0xffff
	cal	_isns
	ld	IZ,HL
	lda	XWA,_ns
	push	XWA
	cal	_isns
	ld	WA,HL
	muls	XWA,0xa                 	;	10
	add	WA,IZ
	ld	(_result + 0x10),WA
	lda	XWA,_ns
	push	XWA
	cal	_above
	ld	IZ,HL
	ld	XWA,_ns + 0x2
	push	XWA
	cal	_above
	ld	WA,HL
	muls	XWA,0xa                 	;	10
	add	WA,IZ
	ld	(_result + 0x12),WA
	ld	XWA,_nt + 0x4
	push	XWA
	cal	_branch
	ld	IZ,HL
	lda	XWA,_ns
	push	XWA
	cal	_branch
	ld	WA,HL
	muls	XWA,0xa                 	;	10
	add	WA,IZ
	ld	(_result + 0x14),WA
	cal	_viaarg
	ld	(_result + 0x16),HL
	cal	_nearsum
	lda	XSP,XSP+0x1e
	ld	(_result + 0x18),HL
	ld	XWA,_nc + 0x1
	push	XWA
	cal	_cdist
	ld	IZ,HL
	ld	XWA,_nc + 0x3
	push	XWA
	cal	_cdist
	ld	WA,HL
	muls	XWA,0xa                 	;	10
	add	WA,IZ
	ld	(_result + 0x1a),WA
	pushw	0x8
	cal	_farun
	ld	IZ,HL
	pushw	0x3
	cal	_farun
	add	HL,HL
	add	HL,IZ
	ld	(_result + 0x1c),HL
	pushw	0xfffe                 	;	65534 / -2
	pushw	_wv >> 16
	pushw	_wv & 0xffff
	cal	_sumptr
	ld	IZ,HL
	add	IZ,IZ
	pushw	0x1
	pushw	_wv >> 16
	pushw	_wv & 0xffff
	cal	_sumptr
	add	HL,IZ
	ld	(_result + 0x1e),HL
	pushw	0x9
	pushw	_pw >> 16
	pushw	_pw & 0xffff
	cal	_put3
	lda	XSP,XSP+0x1e
	pushw	0x4
	ld	XWA,_pw + 0x4
	push	XWA
	cal	_put2
	ld	WA,(_pw)
	muls	XWA,0x64                	;	100
	add	WA,(_pw + 0x2)
	ld	(_result + 0x20),WA
	ld	WA,(_pw + 0x4)
	muls	XWA,0xa                 	;	10
	add	WA,(_pw + 0x6)
	ld	(_result + 0x22),WA
	pushw	0x4
	pushw	_ca >> 16
	pushw	_ca & 0xffff
	cal	_back
	ld	A,(XHL)
	ld	IZL,A
	exts	IZ
	pushw	0xfffe                 	;	65534 / -2
	ld	XWA,_ca + 0x5
	push	XWA
	cal	_back
	lda	XSP,XSP+0x12
	ld	A,(XHL)
	exts	WA
	muls	XWA,0xa                 	;	10
	add	WA,IZ
	ld	(_result + 0x24),WA
	ld	HL,0x0
	pop	IZ
	ret
f_area section data large align=2,2
	public _result
_result:
	dsb 40
	public _ca
_ca:
	dsb 12
	public _tw
_tw:
	dsb 10
n_area section data medium align=2,2
	public _ns
_ns:
	dsb 2
	public _nt
_nt:
	dsb 6
	public _nc
_nc:
	dsb 4
f_area section data large align=2,2
	public _la
_la:
	dsb 24
	public _wv
_wv:
	dsb 12
	public _pw
_pw:
	dsb 8
	end
