; An assembler module with labels and no debug directives, for linking
; with labmain.c: public labels in a data and a code section, local labels
; and a module-local EQU name.
	$MAXIMUM
	module labels
	public _table, _tail, _blink
	extern large _main
COUNT	equ	4
f_const	section romdata large align=1,1
_table:
	dw	1, 2, 3, 4
inner:
	dw	5
_tail:
	dl	_main
f_code	section code large align=1,1
_blink:
	nop
again:
	nop
	ret
	end
