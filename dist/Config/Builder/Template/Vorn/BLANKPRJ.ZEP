[PROJECT]
Name=.\$(TARGET_NAME).abs
Output=$(TARGET_NAME).abs
CPU=Vorn
CPUFAMILY=Vorn
CPUxx=Vorn
Target=Debug;Release;
SOURCECOUNT=1
SOURCE0=main.c
LCFOPEN=1
[PROJECT!MACRO!Debug]
DefaultCompile=-g
DefaultOUTPUT=.\Debug
DefaultTEMP=.\Debug
DefaultDEBUG=.\Debug\$(TARGET_NAME).abs
TARGET_NAME=$(TARGET_NAME).abs
DefaultLink=-ga -o.\Debug\$(TARGET_NAME).abs -lf .\Debug\$(TARGET_NAME).map cVornstart.rel cVornio.lib cVornml.lib VornD2.lcf
DefaultConvert=-Fs32
ProjectConvert=-Fs32
[PROJECT!MACRO!Release]
DefaultCompile=-O
DefaultOUTPUT=.\Release
DefaultTEMP=.\Release
DefaultDEBUG=.\Release\$(TARGET_NAME).abs
TARGET_NAME=$(TARGET_NAME).abs
DefaultLink=-o.\Release\$(TARGET_NAME).abs -lf .\Release\$(TARGET_NAME).map cVornstart.rel cVornio.lib cVornml.lib VornD2.lcf
DefaultConvert=-Fs32
ProjectConvert=-Fs32
