; The console of the simulator: putchar writes the low byte of its
; argument to the console port and answers the argument.
	$MAXIMUM
	module console
c_code section code large align=1,1
	public	_putchar
_putchar:
	ld	HL,(XSP+0x4)
	ld	(0xff0),L
	ret
	end
