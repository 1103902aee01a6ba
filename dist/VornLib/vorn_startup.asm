; Start-up of a C program: the stack from the section file, the
; uninitialised data cleared, _main called, HALT with its result in HL.
; The reset vector (SWI 0's slot at 0xFFFF00) holds _startup's address.
	$MAXIMUM
	module startup
s_code section code large align=1,1
	extern	large _main
	extern	large __stack_top,__area_start,__area_end
	public	_startup
_startup:
	ld	XSP,__stack_top
	ld	XHL,__area_start
	ld	XBC,__area_end
	sub	XBC,XHL
	ld	A,0x0
s_clear:
	cp	XBC,0x0
	j	z,s_run
	ld	(XHL),A
	inc	0x1,XHL
	dec	0x1,XBC
	jr	s_clear
s_run:
	cal	_main
	halt
s_stop:
	jr	s_stop
s_vector section romdata large align=1,1
	dl	_startup
	end
