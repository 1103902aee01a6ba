-c "-DMSG=hello world" -D\"Q 
  b\c.c
-O2 -w3 -lf map.txt -ms x.c y.asm z.rel app.lcf -o app.abs
