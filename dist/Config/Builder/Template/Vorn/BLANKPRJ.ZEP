[PROJECT]
Name=.\$(TARGET_NAME).abs
Output=$(TARGET_NAME).abs
CPU=Vorn
CPUFAMILY=Vorn
CPUxx=Vorn
Target=Debug;Release;
SOURCECOUNT=2
SOURCE0=main.c
SOURCE1=Readme.txt
LCFOPEN=1
[PROJECT!MACRO!Debug]
DefaultCompile=-g -Nb0
DefaultOUTPUT=.\Debug
DefaultTEMP=.\Debug
DefaultDEBUG=.\Debug\$(TARGET_NAME).abs
TARGET_NAME=$(TARGET_NAME).abs
DefaultLink=-ga -o.\Debug\$(TARGET_NAME).abs -lf .\Debug\$(TARGET_NAME).map cVornstart.rel cVornio.lib cVornml.lib VornD2.lcf
DefaultConvert=-Fs32
ProjectConvert=-Fs32
[PROJECT!MACRO!Release]
DefaultCompile=-O -Nb0
DefaultOUTPUT=.\Release
DefaultTEMP=.\Release
DefaultDEBUG=.\Release\$(TARGET_NAME).abs
TARGET_NAME=$(TARGET_NAME).abs
DefaultLink=-o.\Release\$(TARGET_NAME).abs -lf .\Release\$(TARGET_NAME).map cVornstart.rel cVornio.lib cVornml.lib VornD2.lcf
DefaultConvert=-Fs32
ProjectConvert=-Fs32
