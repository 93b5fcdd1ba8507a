// Game3D.cfg, JoyStick.cfg and the system configuration file of the sample data set: every
// key with the value a fresh installation starts with.

#include "apps/sampledata/sample_data_set.h"

void WriteConfigFiles(SampleDataSet& set) {
  set.WriteFile("Game3D.cfg",
                "# 3D options, written by the launcher\r\n"
                "RT=0\r\nNONPOW2=2\r\nSpFilter=1\r\nPreCreateSp=1\r\nTexSize=0\r\nAutoScale=0\r\n"
                "LightMap=1\r\nShowHeadImage=0\r\nClip=0\r\nShowTopLayer=1\r\nHighZ=1\r\nFAA=0\r\n"
                "SwapEffect=3\r\nBlendTopLayer=0\r\nMapMakeAllBock=1\r\nClearEveryTime=0\r\n"
                "OutLine=1\r\nToneWeight=50\r\n");
  // Buttons of a common pad: 1 confirm, 2 cancel, 3 and 4 the upper face buttons, 5 and 6 the
  // shoulder buttons (page up and down), 7 to 10 the rest.
  set.WriteFile("JoyStick.cfg",
                "[JOYSTICK]\r\n"
                "Walk  = 1  2  3  4  5  6  7  8  9\r\n"
                "Menu  = 1  2  5  6\r\n"
                "Dialog= 1  2\r\n"
                "Combat= 1  2  5  6  3  4  7  8  9 10  0  0  0  0  0  0  0\r\n");
  // Volumes 100; dialog speed 100, optional effects on, battle camera on.
  set.WriteFile(kSampleSystemConfigName,
                "DEVICE=0,0,0\r\n"
                "VOLUME=100,100,100\r\n"
                "SET=0,100,0,0,0,1,0,0,1\r\n"
                "Version=1.0.0.5\r\n");
}
