[PROJECT]
Name=.\$(TARGET_NAME).lib
Output=$(TARGET_NAME).lib
CPU=Vorn
CPUFAMILY=Vorn
CPUxx=Vorn
Target=Debug;Release;
SOURCECOUNT=0
[PROJECT!MACRO!Debug]
DefaultCompile=-g -Nb0
DefaultOUTPUT=.\Debug
DefaultTEMP=.\Debug
DefaultDEBUG=.\Debug\$(TARGET_NAME).lib
TARGET_NAME=$(TARGET_NAME).lib
DefaultLink=
LibraryOutput=.\Debug\$(TARGET_NAME).lib
[PROJECT!MACRO!Release]
DefaultCompile=-O -Nb0
DefaultOUTPUT=.\Release
DefaultTEMP=.\Release
DefaultDEBUG=.\Release\$(TARGET_NAME).lib
TARGET_NAME=$(TARGET_NAME).lib
DefaultLink=
LibraryOutput=.\Release\$(TARGET_NAME).lib
