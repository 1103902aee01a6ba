code SECTION CODE
 PUBLIC start
 EXTERN ext
start DB 1,2
 DL ext
 END
