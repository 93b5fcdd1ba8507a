// The battle developer tools' sample files: the alignment box model the debug object places on
// the formation slots, an art preview settings file (".fmp") in the characters folder where
// the import dialog opens, and the key/value document the martial-art edit converter reads.
#include <string>

#include "apps/sampledata/model_files.h"
#include "apps/sampledata/sample_data_set.h"

void WriteCombatDebugFiles(SampleDataSet& set) {
  // Any binary model marks a slot; the house is a box with a roof, small beside the stage.
  const float q[4] = {1, 0, 0, 0}, p[3] = {0, 0, 0};
  set.WriteFile("Data\\Debug\\CoordinatesBox.BW3", SampleHouseModelBytes(q, p, p));
  // Keys "移動" (movement), "動作" (action), "結束" (action end), "接飛" (fly frame),
  // "飛播" (fly playing), "擊動" "擊接" "擊效" (connection 1: stage, frame, effect).
  set.WriteFile("Data\\Characters\\Figure.fmp",
                "# The sample figure's attack: run to the enemy, action 2, fly effect in place\r\n"
                "\xb2\xbe\xb0\xca 1\r\n"
                "\xb0\xca\xa7\x40 2\r\n"
                "\xb5\xb2\xa7\xf4 1\r\n"
                "\xb1\xb5\xad\xb8 6\r\n"
                "\xad\xb8\xbc\xbd 1\r\n"
                "\xc0\xbb\xb0\xca 1\r\n"
                "\xc0\xbb\xb1\xb5 8\r\n"
                "\xc0\xbb\xae\xc4 1\r\n");
  set.WriteFile("Bin\\Combat\\MartialArtEdit.xml",
                "<MartialArtEdit FILEKEY=\"MartialArtEdit\" OutputFile=\"Bin\\Combat\\MartialArtEditXml.bin\" "
                "COUNT=\"2\">\r\n"
                "<INDEX=1 Mode=\"1\" Action=\"2\" ActionEnd=\"1\" ActionNext=\"6\" FlyEffect=\"1\" "
                "FlyEffectType=\"1\" EffectConnect_key1=\"1,8,1\"/>\r\n"
                "<INDEX=2 Mode=\"0\" Action=\"3\" TargetEffect=\"1\" TargetEffectQuack=\"2\" "
                "TargetEffectQuackMode=\"1\"/>\r\n"
                "</MartialArtEdit>\r\n");
}
