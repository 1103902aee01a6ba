; The stack check that functions compiled with it call on entry, with the
; address of their name in XIX.  No stack limit is defined for the target,
; so it returns at once and keeps every register.
	$MAXIMUM
	module checkStack
cVorn_code section code large align=1,1
	public	_checkStack
_checkStack:
	ret
	end
