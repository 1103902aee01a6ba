; Publics whose offsets hold bytes from 0xE0 up: 0xE8 is also the code of
; a name record.
	$MAXIMUM
	module late
late_data section data large align=1,1
	public	early
early:
	dsb	0xe8
	public	late1
late1:
	dsb	0x1
	public	late2
late2:
	dsb	0x1
	end
