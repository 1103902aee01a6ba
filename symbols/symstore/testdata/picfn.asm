; nestfn.asm placed in the position-independent section "pic_section", with
; the named value _PIC_LABEL_00 that gives its base.  The module's processor
; tag is made "QuorA" after linking (make_programs.sh): the assembler and
; linker write Vorn modules only, and the tags have the same length.
	$MAXIMUM
	module picfn_c
	symbol_a "1.8n",54,411,4
	file "Z:\tmp\zelt-symstore-programs\picfn.c",0,0,0
	symbol_a "_CVorn_VERSION",16,0,1
	symbol_a "470",16,0,2
	symbol_a "_PIC_LABEL_00",16,0,1
	symbol_a "(0x8000)",16,0,2
	symbol_b "sum",5,0,1
	symbol_t 64,xc,"sum",6,1,"n",6,0
	symbol_n "sum",64,4,1
pic_section section code large align=1,1
	symbol_a "sum",8,0,0
	line "",2,1,0
	public _sum
_sum:
	symbol_n "t",6,1,1
	symbol_t 40000,Z,"",6,1,"",2,0
	symbol_t 40001,P,40000,1
	symbol_n "k",40000,1,2
	symbol_a "sum",6,0,0
	symbol_a "t",2,38,1
	symbol_a "t",7,1,1
	symbol_a "sum",0,4,0
	symbol_a "k",1, 0,2
	symbol_a "n",1, 8,0
	symbol_b "sum",6,0,1
	symbol_b "sum",1,2,1
	dec	0x4,XSP
	symbol_a "",51,0,0
	symbol_a "",9,1,38
	line "",4,5,0
	ld	HL,(XSP+0x8)
	symbol_b "inner",7,5,2
	line "",7,9,0
	ld	XWA,XSP
	ld	(XWA),HL
	line "",8,9,0
	ld	XWA,XSP
	ld	XBC,0x2
	add	XBC,XWA
	ld	WA,(XSP+0x8)
	ld	(XBC),WA
	line "",9,9,0
	ld	XWA,XSP
	ld	XDE,XWA
	ld	XWA,XSP
	ld	XBC,0x2
	add	XBC,XWA
	ld	HL,(XBC)
	add	HL,(XDE)
	symbol_b "inner",8,10,2
	line "",11,5,0
	inc	0x4,XSP
	ret
	symbol_b "sum",2,12,1
	end

