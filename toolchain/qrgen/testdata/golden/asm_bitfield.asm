; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module bitfield_c
f_code section code large align=1,1
	public _setlo
_setlo:
	ld	A,(XSP+0x4)
	and	A,0x7                    	;	00000000000000000000000000000111b
	sla	0x5,A
	andb	(_f),0x1f               	;	00000000000000000000000000011111b
	or	(_f),A
	ret
	public _sethi
_sethi:
	ld	WA,(XSP+0x4)
	and	A,0x1f                   	;	00000000000000000000000000011111b
	andb	(_f),0xe0               	;	00000000000000000000000011100000b
	or	(_f),A
	ret
	public _setb
_setb:
	ld	XWA,(XSP+0x4)
	ld	BC,(XSP+0x8)
	and	BC,0x7f                  	;	0000000001111111b
	sla	0x5,BC
	andw	(XWA),0xf01f            	;	1111000000011111b
	or	(XWA),BC
	ret
	public _setall
_setall:
	orw	(_w),0xf000              	;	00000000000000001111000000000000b
	ld	XWA,_w
	ld	XBC,XWA
	ld	WA,(XBC)
	and	WA,0xffe0                	;	00000000000000001111111111100000b
	or	WA,0x3                    	;	00000000000000000000000000000011b
	ld	(XBC),WA
	ret
	public _sety
_sety:
	ld	XWA,(XSP+0x4)
	and	XWA,0xfffff              	;	00000000000011111111111111111111b
	andw	(_g + 0x2),0xfff0       	;	1111111111110000b
	andw	(_g),0x0                	;	0000000000000000b
	or	(_g),XWA
	ret
	public _copy
_copy:
	ld	XBC,(XSP+0x4)
	ld	XWA,(XSP+0x4)
	ld	WA,(XWA)
	srl	0xc,WA                   	;	12
	and	WA,0x1f                  	;	00000000000000000000000000011111b
	andw	(XBC),0xffe0            	;	00000000000000001111111111100000b
	or	(XBC),WA
	ret
	public _getb
_getb:
	ld	XWA,(XSP+0x4)
	ld	HL,(XWA)
	sll	0x4,HL
	sra	0x9,HL
	ret
f_area section data large align=2,2
	public _f
_f:
	dsb 2
	public _w
_w:
	dsb 2
	public _g
_g:
	dsb 4
	end
