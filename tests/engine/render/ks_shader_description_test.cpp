// Shader descriptions: vertex layouts, constant and technique sections, comments, code blocks,
// the failures and their reasons, and the built-in descriptions and names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ks_builtin_shaders.h"
#include "engine/render/ks_shader_description.h"
#include "tests/engine/core/heap_fixture.h"

namespace wq7::test {
namespace {

// Feeds short description texts to the effect reader and the shader reader, and checks the
// records, vertex layout, source text and error code that come back. The fixture holds one effect
// record, one shader record, one source and one layout. ReadEffect and ReadShader free the
// previous result, hand the text over through KSSetTextBuffer and then parse it, so a test can
// read many texts in a row. Several tests walk a table of cases whose Effect flag picks the
// reader, because the two treat some lines differently. The last tests read the built-in
// descriptions and check the built-in names.
class DescriptionTest : public SmallHeapsTest {
 protected:
  // Runs after a failed ASSERT too, so a test may stop halfway without freeing anything itself.
  // The parts are freed before the base class tears down what it set up.
  void TearDown() override {
    KSFreeEffectParts(&m_Effect);
    KSFreeShaderBindings(&m_Shader);
    KSFreeShaderSource(&m_Source);
    SmallHeapsTest::TearDown();
  }
  // The old parts must be freed before the record is overwritten, since the assignment would lose
  // their pointers. Only the record is cleared here; m_Layout is handed to the parser as the last
  // reading left it.
  KSDescriptionError ReadEffect(const std::string& text) {
    KSFreeEffectParts(&m_Effect);
    m_Effect = KSEffectRecord{};
    // The text has to be in place before the parser runs: the parser gets a null first argument
    // and reads this buffer instead.
    KSSetTextBuffer(text.c_str(), 0);
    return KSParseEffectDescription(nullptr, &m_Effect, &m_Layout);
  }
  // Works like ReadEffect but also collects program code into m_Source. With pixelShaders 0 the
  // reading is done as for a device without pixel shaders, which drops a requested pixel program.
  KSDescriptionError ReadShader(const std::string& text, int pixelShaders = 1) {
    KSFreeShaderBindings(&m_Shader);
    KSFreeShaderSource(&m_Source);
    m_Shader = KSShaderRecord{};
    KSSetTextBuffer(text.c_str(), 0);
    return KSParseShaderDescription(nullptr, &m_Shader, &m_Layout, &m_Source, pixelShaders);
  }

  // The empty initialisers matter: TearDown frees these records even after a test that never read
  // a description, such as the one for comments.
  KSEffectRecord m_Effect{};
  KSShaderRecord m_Shader{};
  KSShaderSource m_Source{};
  KSVertexLayout m_Layout{};
};

// Holds plain integers for the D3DVERTEXELEMENT9 fields, so a row shows the raw Direct3D values:
// types 0 to 3 are one to four floats and 4 is a packed colour; usage 0 is position, 3 normal, 5
// texture coordinate, 6 tangent, 7 binormal and 10 colour.
struct Element {
  int Type, Usage, UsageIndex, Offset;
};

struct LayoutCase {
  bool Effect;
  const char* Line;
  std::vector<Element> Elements;  // the end element not listed
};

TEST_F(DescriptionTest, VertexTypeWordsBuildTheLayoutAtRunningOffsets) {
  // Each offset is the sum of the sizes before it: position and normal take 12 bytes each, so a
  // texture set after them starts at 24. SkinWeight 4 takes four floats as texture coordinate 0 in
  // an effect, but ends the layout in a shader. Of nine texture sets eight are kept and the normal
  // behind them is not read. A second texture word goes on counting usage indices in an effect and
  // starts again at 0 in a shader. A texture word without a count adds nothing.
  const LayoutCase cases[] = {
      {false, "VertexType position normal texture 1 2", {{2, 0, 0, 0}, {2, 3, 0, 12}, {1, 5, 0, 24}}},
      {true, "VertexType Position Normal Texture 1 2", {{2, 0, 0, 0}, {2, 3, 0, 12}, {1, 5, 0, 24}}},
      {true, "VertexType position SkinWeight 4 texture 2 2 3", {{2, 0, 0, 0}, {3, 5, 0, 12}, {1, 5, 1, 28}, {2, 5, 2, 36}}},
      {false, "VertexType position SkinWeight 4 texture 2 2 3", {{2, 0, 0, 0}}},
      {true, "VertexType texture 9 1 1 1 1 1 1 1 1 1 normal",
       {{0, 5, 0, 0}, {0, 5, 1, 4}, {0, 5, 2, 8}, {0, 5, 3, 12}, {0, 5, 4, 16}, {0, 5, 5, 20}, {0, 5, 6, 24}, {0, 5, 7, 28}}},
      {true, "VertexType texture 1 2 texture 1 4", {{1, 5, 0, 0}, {3, 5, 1, 8}}},
      {false, "VertexType texture 1 2 texture 1 4", {{1, 5, 0, 0}, {3, 5, 0, 8}}},
      {true, "VertexType position_screen color tangent BiNormal texture", {{3, 0, 0, 0}, {4, 10, 0, 16}, {2, 6, 0, 20}, {2, 7, 0, 32}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.Line);
    // A shader description that asks for no program fails with NoProgram, so this line is needed
    // for the shader rows. The effect reader passes over words it does not know, so both kinds can
    // share the text.
    const std::string text = std::string(c.Line) + "\nAsmVertexShader\n";
    ASSERT_EQ(c.Effect ? ReadEffect(text) : ReadShader(text), KSDescriptionError::None);
    // Count includes the end element, hence one more than the row lists. This is an ASSERT because
    // the loop below indexes by the row's length.
    ASSERT_EQ(m_Layout.Count, static_cast<int>(c.Elements.size()) + 1);
    for (size_t i = 0; i < c.Elements.size(); ++i) {
      const D3DVERTEXELEMENT9& e = m_Layout.Elements[i];
      EXPECT_EQ(e.Stream, 0);
      EXPECT_EQ(e.Type, c.Elements[i].Type) << i;
      EXPECT_EQ(e.Usage, c.Elements[i].Usage) << i;
      EXPECT_EQ(e.UsageIndex, c.Elements[i].UsageIndex) << i;
      EXPECT_EQ(e.Offset, c.Elements[i].Offset) << i;
    }
    // Direct3D finds the end of a declaration by this element, stream 0xFF with an unused type, so
    // it must directly follow the last real one.
    const D3DVERTEXELEMENT9& end = m_Layout.Elements[c.Elements.size()];
    EXPECT_EQ(end.Stream, 0xFF);
    EXPECT_EQ(end.Type, D3DDECLTYPE_UNUSED);
  }
}

// The expected binding for one constant line. Stage is 1 for VS, 2 for PS and 3 for E; Techniques
// lists what ByTech should give and is empty without that word.
struct ConstantCase {
  bool Effect;
  const char* Line;
  int Stage, Category, Code;
  const char* EngineName;
  const char* Parameter;
  std::vector<int> Techniques;
};

TEST_F(DescriptionTest, ConstantLinesGiveCategoryCodeNamesAndTechniques) {
  // A Data code is the number after the parameter times 10000 plus the slot, with 1 when no number
  // is given: "Data 2 p 14" gives 14 * 10000 + 2 = 140002 and "Data 3 p" gives 10003. A left-out
  // parameter gets a default, such as "SunColor" from light Sun or "EyeNear" from camera Eye.
  // "ByTech 3 0 1" promises three indices and names two, so the third reads as 0. Pass Count binds
  // in an effect but leaves a shader's entry at category 0.
  const ConstantCase cases[] = {
      {true, "0 E Matrix LocalToScreen", 3, 4, 1, "Matrix", "Matrix", {}},
      {true, "0 E matrix bone16 Bones", 3, 4, 31, "Matrix", "Bones", {}},
      {false, "0 VS Matrix bone16 Bones", 1, 4, 0, "Matrix", "Bones", {}},
      {false, "0 PS Matrix World", 2, 4, 0, "Matrix", "Matrix", {}},
      {true, "0 E Light Color Sun", 3, 3, 13, "Sun", "SunColor", {}},
      {true, "0 E Light Number count", 3, 3, 9, "Number", "count", {}},
      {true, "0 E Light Ambient amb", 3, 3, 16, "ambient", "amb", {}},
      {false, "0 VS Light SH Sun coeffs", 1, 3, 0, "Sun", "coeffs", {}},
      {true, "0 E Camera Near Eye zNear", 3, 2, 22, "Eye", "zNear", {}},
      {false, "0 VS Camera Near Eye", 1, 2, 0, "Eye", "EyeNear", {}},
      {true, "0 E Data 3 p", 3, 5, 10003, "3", "p", {}},
      {true, "0 E Data 2 p 14 ByTech 1 1", 3, 5, 140002, "2", "p", {1}},
      {true, "0 E Data 0 p ByTech 1 3", 3, 5, 10000, "0", "p", {3}},
      {true, "0 E Data 0 p ByTech 3 0 1", 3, 5, 10000, "0", "p", {0, 1, 0}},
      {true, "0 E Data 0 p ByTech 2000000000 4", 3, 5, 10000, "0", "p", {4, 0}},  // the missing ones: one 0
      {true, "0 E Material Data 1 pixelSize 2", 3, 5, 20001, "1", "pixelSize", {}},
      {true, "0 E Material Shineness pw", 3, 1, 27, "Material_power", "pw", {}},
      {false, "0 VS Material Emissive emi", 1, 1, 32, "Material_emissive", "emi", {}},
      {true, "0 E Pass Count n", 3, 6, 29, "", "n", {}},
      {false, "0 VS Pass Count n", 1, 0, 0, "", "", {}},
      {true, "0 E Unknown a b", 3, 0, 0, "", "", {}},
  };
  for (const ConstantCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::string text = std::string("Constant 1\n") + c.Line + "\nAsmVertexShader\n";
    ASSERT_EQ(c.Effect ? ReadEffect(text) : ReadShader(text), KSDescriptionError::None);
    const KSConstantBinding& b = c.Effect ? m_Effect.pBindings[0] : m_Shader.pBindings[0];
    EXPECT_EQ(b.Stage, c.Stage);
    EXPECT_EQ(b.Category, c.Category);
    EXPECT_EQ(b.Code, c.Code);
    EXPECT_STREQ(b.EngineName, c.EngineName);
    EXPECT_STREQ(b.Parameter, c.Parameter);
    // Checked before the loop, because pTechniques is read up to the row's length, not up to the
    // binding's own count.
    ASSERT_EQ(b.TechniqueCount, static_cast<int>(c.Techniques.size()));
    for (size_t i = 0; i < c.Techniques.size(); ++i) EXPECT_EQ(b.pTechniques[i], c.Techniques[i]);
  }
}

TEST_F(DescriptionTest, ConstantLinesFillTheEntryTheirIndexNamesInAnyOrder) {
  // The section takes three lines that are not blank, here those for 2, 0 and 7. Index 7 lies
  // outside the table of three, so its line is used up without filling an entry, and the Technique
  // section after it is still found.
  ASSERT_EQ(ReadEffect("Constant 3\n\n2 E Data 2 c\n0 E Pass Index passNo\n\n7 E Data 7 x\nTechnique 1\n0 T\n"),
            KSDescriptionError::None);
  ASSERT_EQ(m_Effect.BindingCount, 3);
  EXPECT_STREQ(m_Effect.pBindings[0].Parameter, "passNo");
  EXPECT_STREQ(m_Effect.pBindings[1].Parameter, "");  // named by no line: unbound
  EXPECT_EQ(m_Effect.pBindings[1].Category, 0);
  EXPECT_STREQ(m_Effect.pBindings[2].Parameter, "c");
  // This pointer aims into the binding table itself, so it is valid only as long as that table is.
  EXPECT_EQ(m_Effect.pPassIndexBinding, &m_Effect.pBindings[0]);
  EXPECT_EQ(m_Effect.TechniqueCount, 1);
}

TEST_F(DescriptionTest, TechniqueLinesFillTheirSlotsWithTextureBindings) {
  // Each texture is a parameter, a frame and a stage. In "0 A 2 m p 2 n P1 3" parameter m takes
  // frame p at stage 2 and n takes frame P1 at stage 3. Frames written as p or P1 become special
  // values and mark the technique as having textures that change per pass.
  ASSERT_EQ(ReadEffect("Effect bloom.fx ; the file\n"
                       "Technique 3\n"
                       "2 BlendBuffer 2 fullResMap 0 0 renderMap 0 1\n"
                       "0 A 2 m p 2 n P1 3\n"
                       "0 B\n"),
            KSDescriptionError::None);
  EXPECT_STREQ(m_Effect.FileName, "bloom.fx");
  ASSERT_EQ(m_Effect.TechniqueCount, 3);
  const KSTechniqueRecord* a = m_Effect.ppTechniques[0];
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->Name, "A");  // the second line for slot 0 was skipped
  EXPECT_EQ(a->PerPassTextures, 1);
  // The description says nothing about passes, so the count stays at -1 until
  // KSSetTechniquePassCount stores one.
  EXPECT_EQ(a->PassCount, -1);
  ASSERT_EQ(a->TextureCount, 2);
  EXPECT_EQ(a->pFrames[0], KS_FRAME_PASS);
  EXPECT_EQ(a->pFrames[1], KS_FRAME_PASS_NEXT);
  EXPECT_EQ(a->pStages[1], 3);
  // No line named slot 1, so it stays null; code that walks the techniques must allow for such
  // gaps.
  EXPECT_EQ(m_Effect.ppTechniques[1], nullptr);
  const KSTechniqueRecord* blend = m_Effect.ppTechniques[2];
  ASSERT_NE(blend, nullptr);
  EXPECT_STREQ(blend->Name, "BlendBuffer");
  EXPECT_EQ(blend->PerPassTextures, 0);
  ASSERT_EQ(blend->TextureCount, 2);
  EXPECT_STREQ(blend->ppParameters[1], "renderMap");
  EXPECT_EQ(blend->pFrames[1], 0);
  EXPECT_EQ(blend->pStages[1], 1);
}

TEST_F(DescriptionTest, CommentsAreCutFromTheEndOfTheLine) {
  // The marker nearest the end of the line decides, and one cut is made. A "//" goes together with
  // what follows it, while a ";" is kept and the text after it goes: "a//b//c" becomes "a//b" and
  // "a;b;c" becomes "a;b;". A ";" in the first column cuts nothing, and a single "/" is no marker.
  const std::pair<const char*, const char*> cases[] = {
      {"HLSLShaderEnd   ; finish the code", "HLSLShaderEnd   ;"},
      {"x = 1; // note", "x = 1; "},
      {"a;b;c", "a;b;"},
      {";x", ";x"},
      {"a//b//c", "a//b"},
      {"/", "/"},
  };
  for (const auto& [in, out] : cases) {
    char line[64];
    // The cut is made in place, so the literal is first copied into a writable buffer.
    std::snprintf(line, sizeof line, "%s", in);
    KSStripLineComment(line);
    EXPECT_STREQ(line, out) << in;
  }
}

TEST_F(DescriptionTest, CodeBlocksTakeTheirLinesAndGrowPast2048Bytes) {
  // The "#define" line must not reach the code, because a line starting with "#" counts as a
  // comment even inside a block. The tab in the next line is turned into a blank.
  std::string text =
      "HLSLVertexShader vs_2_0 mainVS\n"
      "HLSLPixelShader ps_2_0 mainPS\n"
      "HLSLShaderBegin\n"
      "#define SKIPPED 1\n"
      "float4 a;\t// the colour\n";
  std::string expected = "float4 a; \n";  // cleaned first, then cut: the blank before "//" stays
  // Ten lines of 98 bytes and twenty of 99, newlines included, give 2960; with the 11 bytes of the
  // first line the block comes to 2971, well past 2048. Each line ends in ";", so cutting comments
  // leaves it whole.
  for (int i = 0; i < 30; ++i) {
    const std::string line = "float4 value" + std::to_string(i) + " = " + std::string(80, '1') + ";";
    text += line + "\n";
    expected += line + "\n";
  }
  // After the comment is cut the closing word still has blanks and a ";" behind it and must be
  // recognised all the same. The line after it lies outside the block and must not be added.
  text += "HLSLShaderEnd   ; finish the code\nfloat4 outside;\n";
  ASSERT_EQ(ReadShader(text), KSDescriptionError::None);
  EXPECT_EQ(m_Shader.Kind, KS_SHADER_HLSL);
  EXPECT_EQ(m_Source.WantVertex, 1);
  EXPECT_EQ(m_Source.WantPixel, 1);
  EXPECT_STREQ(m_Source.VertexEntry, "mainVS");
  EXPECT_STREQ(m_Source.PixelProfile, "ps_2_0");
  ASSERT_NE(m_Source.pVertexCode, nullptr);
  EXPECT_GT(m_Source.VertexLength, 2048);
  EXPECT_EQ(std::string(m_Source.pVertexCode), expected);
  // An HLSL block is stored once, as the vertex code, although both a vertex and a pixel entry
  // point were asked for.
  EXPECT_EQ(m_Source.pPixelCode, nullptr);
}

TEST_F(DescriptionTest, AssemblyBlocksGoToTheirProgramsAndNoPixelShadersMeansNoPixelProgram) {
  // The pixel block comes first to show that the order of the blocks is free. The final 0 takes
  // away the wish for a pixel program, yet its block is still read and kept.
  ASSERT_EQ(ReadShader("AsmVertexShader\nAsmPixelShader\n"
                       "AsmPixelShaderBegin\nps_1_1\nAsmPixelShaderEnd\n"
                       "AsmVertexShaderBegin\nvs_1_1\nAsmVertexShaderEnd\n",
                       0),
            KSDescriptionError::None);
  EXPECT_EQ(m_Shader.Kind, KS_SHADER_ASSEMBLY);
  EXPECT_EQ(m_Source.WantPixel, 0);
  EXPECT_STREQ(m_Source.pVertexCode, "vs_1_1\n");
  EXPECT_STREQ(m_Source.pPixelCode, "ps_1_1\n");
}

// PixelShaders matters for shader rows only; effect rows go through ReadEffect, which has no such
// parameter.
struct FailureCase {
  bool Effect;
  std::string Text;
  KSDescriptionError Reason;
  int PixelShaders = 1;
};

TEST_F(DescriptionTest, TheListedFaultsFailTheReadingWithTheirReason) {
  using E = KSDescriptionError;
  // Blank lines do not count towards a section, so "Technique 2" with one line and a blank runs
  // out of text. LineTooLong has two causes: the VertexType line has 311 characters, while the
  // technique line has just 134 but holds a single word of 130. A second block for the vertex
  // program fails even when the first was HLSL and the second is assembly. In the last row the
  // only program asked for is a pixel program, and without pixel shaders none is left.
  const FailureCase cases[] = {
      {true, "Technique\n", E::BadTechniqueCount},
      {true, "Technique 0\n", E::BadTechniqueCount},
      {true, "Effect\n", E::MissingWord},
      {true, "Technique 2\n0 A\n\n", E::TextEnded},
      // Counts the rest of the text cannot hold fail before their tables are allocated.
      {true, "Technique 2000000000\n0 A\n", E::TextEnded},
      {true, "Constant 2000000000\n0 E Matrix 0\n", E::TextEnded},
      {true, "Constant 2\n0 E Data 0 a\n", E::TextEnded},
      {true, "Constant 1\n0 E Matrix\n", E::MissingWord},
      {true, "Constant 1\n0 E\n", E::MissingWord},
      {true, "Constant 1\n0 E Pass Index\n", E::MissingWord},
      {true, "Constant 1\n0 E Light Color\n", E::MissingWord},
      {true, "Constant 1\n0 E Material Diffuse\n", E::MissingWord},
      {true, "Constant 1\n0 E Data 4\n", E::MissingWord},
      {true, "Technique 1\n0\n", E::MissingWord},
      {true, "Technique 1\n0 T 1 p c\n", E::MissingWord},
      {true, "Technique 1\n0 T 99999999 p c 0\n", E::MissingWord},
      {true, "VertexType " + std::string(300, 'x') + "\n", E::LineTooLong},
      {true, "Technique 1\n0 T " + std::string(130, 'x') + "\n", E::LineTooLong},
      {false, "HLSLVertexShader vs_2_0\n", E::MissingWord},
      {false, "HLSLShaderBegin\nHLSLShaderEnd\nAsmVertexShaderBegin\nAsmVertexShader\n", E::BlockOpenedTwice},
      {false, "VertexType position\n", E::NoProgram},
      {false, "HLSLPixelShader ps_2_0 mainPS\n", E::NoProgram, 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.Text.substr(0, 60));
    EXPECT_EQ(c.Effect ? ReadEffect(c.Text) : ReadShader(c.Text, c.PixelShaders), c.Reason);
    // A failed reading must leave nothing allocated behind, including tables made before the
    // faulty line was reached. The record that the row did not read into is still empty from
    // earlier rows.
    EXPECT_EQ(m_Effect.ppTechniques, nullptr);
    EXPECT_EQ(m_Effect.pBindings, nullptr);
    EXPECT_EQ(m_Shader.pBindings, nullptr);
    EXPECT_EQ(m_Source.pVertexCode, nullptr);
  }
}

TEST_F(DescriptionTest, WhatIsToleratedReadsOn) {
  // A Constant line without a count is passed over, unlike a Technique line without one, which
  // fails.
  EXPECT_EQ(ReadEffect("Constant\nUnknownWord 3\n# a comment\n; another\nVertexType position bogus normal\n"),
            KSDescriptionError::None);
  EXPECT_EQ(m_Layout.Count, 2);  // the unknown word ended the layout
  EXPECT_EQ(m_Effect.BindingCount, 0);
  // Marks the accepted side of the length limit that the LineTooLong rows exceed.
  EXPECT_EQ(ReadEffect(std::string(255, ' ') + "\n"), KSDescriptionError::None);  // 255 characters are fine
}

TEST_F(DescriptionTest, TheHDRDescriptionHasFourTechniquesAndSevenTechniqueLists) {
  const char* description = nullptr;
  const char* effect = nullptr;
  ASSERT_EQ(KSGetBuiltinShaderText(KS_BUILTIN_HDR, &description, &effect), 1);
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(ReadEffect(description), KSDescriptionError::None);
  ASSERT_EQ(m_Effect.TechniqueCount, 4);
  const char* names[] = {"ScaleBuffer", "GaussX", "GaussY", "Tonemap"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(m_Effect.ppTechniques[i]->Name, names[i]);
  // The numbers are technique indices in the order of the names above: {3} is Tonemap alone, and
  // {1, 2} is the two Gauss techniques.
  const std::vector<std::vector<int>> lists = {{3}, {3}, {3}, {0, 1, 2}, {1}, {2}, {1, 2}};
  ASSERT_EQ(m_Effect.BindingCount, 7);
  for (int i = 0; i < 7; ++i) {
    const KSConstantBinding& b = m_Effect.pBindings[i];
    EXPECT_EQ(std::vector<int>(b.pTechniques, b.pTechniques + b.TechniqueCount), lists[static_cast<size_t>(i)]) << i;
  }
  // Written as a product to show the Data rule: number 64 and slot 17 give 640017.
  EXPECT_EQ(m_Effect.pBindings[6].Code, 64 * 10000 + 17);
  EXPECT_EQ(m_Layout.Count, 3);
}

TEST_F(DescriptionTest, EveryBuiltinDescriptionReads) {
  // Kind 6 has its own test above, and kinds 3 and 4 have a name but no text.
  for (int kind : {1, 2, 5, 7, 8}) {
    SCOPED_TRACE(kind);
    const char* description = nullptr;
    const char* effect = nullptr;
    ASSERT_EQ(KSGetBuiltinShaderText(kind, &description, &effect), 1);
    // A non-null effect text marks the kind as an effect; the other kinds carry their code inside
    // the description.
    if (effect) {
      EXPECT_EQ(ReadEffect(description), KSDescriptionError::None);
    } else {
      ASSERT_EQ(ReadShader(description), KSDescriptionError::None);
      EXPECT_EQ(m_Shader.Kind, KS_SHADER_HLSL);
      EXPECT_NE(m_Source.pVertexCode, nullptr);
    }
  }
  const char* bloom = nullptr;
  // The effect text is optional for the caller, so null may be passed for it.
  ASSERT_EQ(KSGetBuiltinShaderText(KS_BUILTIN_BLOOM, &bloom, nullptr), 1);
  ASSERT_EQ(ReadEffect(bloom), KSDescriptionError::None);
  EXPECT_STREQ(m_Effect.ppTechniques[2]->Name, "BlendBuffer");
  EXPECT_EQ(m_Effect.pBindings[1].Code, 20001);
}

TEST_F(DescriptionTest, BuiltinNamesAndTexts) {
  const std::pair<int, const char*> names[] = {{0, "NoEffect"},       {1, "Gouraud_NoTex"}, {2, "Gouraud_Tex1"},
                                               {3, "Phong_NoTex"},    {4, "Phong_Tex1"},    {5, "BloomEffect"},
                                               {6, "HDREffect"},      {7, "Billboard_NoTex"}, {8, "Billboard_Tex1"},
                                               {9, "NoEffect"},       {-1, "NoEffect"}};
  for (const auto& [kind, name] : names) {
    char out[KS_BUILTIN_NAME_LENGTH];
    // The name is written even when the result is 0: kinds 9 and -1 still give "NoEffect".
    EXPECT_EQ(KSGetBuiltinShaderName(kind, out), kind >= 1 && kind <= 8 ? 1 : 0) << kind;
    EXPECT_STREQ(out, name);
    // Both pointers start non-null, so the last check shows that the call itself sets effect to
    // null, for unknown kinds as well.
    const char* description = "x";
    const char* effect = "x";
    const int has = KSGetBuiltinShaderText(kind, &description, &effect);
    EXPECT_EQ(has, kind >= 1 && kind <= 8 && kind != 3 && kind != 4 ? 1 : 0) << kind;
    EXPECT_EQ(effect != nullptr, kind == 5 || kind == 6) << kind;
  }
}

}  // namespace
}  // namespace wq7::test
