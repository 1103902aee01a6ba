; Values the linker computes: externals, publics, local labels of other
; sections, section sizes and starts, shifts and bit fields.
 MODULE reloc
vars SECTION DATA
 PUBLIC pub
pub DSW 1
local DSB 2
code SECTION CODE
 EXTERN ext
 EXTERN MEDIUM other
 EXTERN SMALL never
 DL ext
 DL -ext
 DL pub+2
 DL local+2
 DL local-pub
 DW ext>>8
 DL ext<<2
 DL ext:8
 DL SIZEOF vars
 DL STARTOF code
 DL $
 DFL 3, other
 DW other&0xFF
 END
