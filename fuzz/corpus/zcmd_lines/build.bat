@echo off
set OUT=%1.abs
if exist %OUT% del %OUT%
qrbind -o %OUT% %2 > link.log 2>&1 && echo linked || echo failed
copy /y a.rel "b c.rel" >> log.txt
type log.txt | find "err" ^& more
cd %TMP%
