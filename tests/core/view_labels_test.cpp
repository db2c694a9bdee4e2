// The map's labels: centring and the edge holds, the cut where the next label
// on the row starts, the push of a label that would start inside its left
// neighbour, the cut that never splits a double-byte character, the label
// grid of the map's own labels, and which label each hex shows (victory
// labels over party labels and names, the viewing nation's own labels only,
// hidden hexes, the switches).
#include "scenario_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "display/view_geometry.h"
#include "display/view_labels.h"
#include "model/settings.h"

namespace {

// Checks where the map's labels go and which of them are drawn, without a window. The layout tests
// set label lengths in the global grids by hand and call the placing, scanning and cutting
// functions directly. The ViewLabelsTest cases put parties, buildings and labels into a scenario,
// run the label passes into a RecordingPainter and read back the recorded layers. Each label is
// recorded as four layers, the last being its visible text. SetUpView has to run before either
// kind, because the geometry and the grids are globals.
struct Layer {
    int left, top, right, bottom;
    std::string text;
    uint32_t colour;
};

// Stands in for the real painter and keeps the calls in drawing order, which Drawn relies on to
// tell the layers apart. The font size is not recorded.
class RecordingPainter : public LabelPainter {
public:
    void DrawLabelText(int left, int top, int right, int bottom, const char* text, int size,
                       uint32_t colour) override
    {
        // Layer holds a std::string, so the text is copied and stays valid after the caller's
        // buffer changes.
        layers.push_back(Layer{left, top, right, bottom, text, colour});
    }
    std::vector<Layer> layers;
};

// A 20 x 20-hex view at 32-pixel hexes from the origin: 640 pixels of labels.
void SetUpView(int column = 0, int row = 0)
{
    SetUpMapGeometry(48, 32);
    // 656 x 488 is already a snapped size, 20 * 32 + 16 by 20 * 24 + 8, so exactly 20 x 20 hexes
    // are visible.
    SnapViewSize(656, 488);
    StoreViewOrigin(column, row);
    // Lengths and starts left by an earlier test would otherwise act as neighbours and cut or push
    // labels.
    ClearLabelGrids();
}

TEST(ViewLabelLayoutTest, CentringHoldsLabelsInsideTheView)
{
    SetUpView();
    struct Case {
        int row, x, w, wantX, result;
    };
    const Case cases[] = {
        {4, 320, 60, 306, 0}, // x - w/2 + 16
        {4, 10, 60, 0, 1},    // left of the view: its left edge
        {5, 10, 60, 16, 1},   // half a hex in on odd rows
        {4, 608, 96, 540, 2}, // 640 - 96 - 4
        {5, 624, 96, 556, 2}, // half a hex further right on odd rows
        {4, 32, 120, 0, 1},
    };
    for (const Case& c : cases) {
        int x = c.x, y = 100;
        // The result tells what happened: 0 centred, 1 held at the left edge, 2 at the right. For
        // x 32 and width 120 the centred start is 32 - 60 + 16 = -12, so the label is held at 0.
        EXPECT_EQ(CentreLabel(c.row, &x, &y, 640, c.w, 12), c.result) << c.x << "/" << c.w;
        EXPECT_EQ(x, c.wantX) << c.x << "/" << c.w;
        EXPECT_EQ(y, 100 + (32 - 12) / 2);
    }
}

TEST(ViewLabelLayoutTest, CutNeverSplitsADoubleByteCharacter)
{
    struct Case {
        const char* text;
        int width;
        const char* want;
    };
    const Case cases[] = {
        {"ABCDEF", 24, "ABCD"},
        {"ABCDEF", 36, "ABCDEF"},
        {"\x82\xa0\x82\xa2", 20, "\x82\xa0"},
        {"A\x82\xa0", 12, "A"},
        {"A\x82\xa0", 18, "A\x82\xa0"},
        {"ABC", 0, ""},
        {"ABC", -5, ""},
    };
    for (const Case& c : cases) {
        // The cut is made in place, so each case needs a writable copy.
        char text[16];
        std::strcpy(text, c.text);
        // A byte takes half the font size, 6 pixels here. 20 pixels hold three bytes, but the
        // third would be the first half of a character, so only two remain. Zero and negative
        // widths leave an empty text.
        CutLabelText(text, c.width, 12);
        EXPECT_EQ(std::string(text), c.want) << c.text << " " << c.width;
    }
}

TEST(ViewLabelLayoutTest, ScanFindsTheNextLabelAndWhereItStarts)
{
    SetUpView();
    EXPECT_EQ(ScanLabelRight(5, 4, 1, 640, 12), 0);
    // The grids are indexed row first, while the functions take the column first: this is hex (6,
    // 4).
    gLabelLength[4][6] = 4;
    EXPECT_EQ(ScanLabelRight(5, 4, 1, 640, 12), 1);
    EXPECT_EQ(gLabelStart[4][6], 6);

    ClearLabelGrids();
    gLabelLength[4][7] = 4;
    EXPECT_EQ(ScanLabelRight(5, 4, 3, 640, 12), 2); // within the span
    EXPECT_EQ(gLabelStart[4][7], 7);

    // Past the span: a short neighbour starts after this label's span and
    // is left free; a long one would start inside it and is pushed.
    ClearLabelGrids();
    gLabelLength[4][8] = 4;
    EXPECT_EQ(NextLabelStart(5, 4, 1, 8, 12), -1);
    EXPECT_EQ(ScanLabelRight(5, 4, 1, 640, 12), 0);
    // 255 means that no start has been fixed, so the neighbour is free to centre itself.
    EXPECT_EQ(gLabelStart[4][8], 255);
    // 14 letters are 84 pixels: 256 - 42 + 16 = 230 lies in column 7, the first one past the span.
    gLabelLength[4][8] = 14; // centred start exactly at column 7
    EXPECT_EQ(NextLabelStart(5, 4, 1, 8, 12), -1);
    // 20 letters are 120 pixels: 256 - 60 + 16 = 212 lies in column 6, inside the span. The answer
    // 2 is the distance from column 5 to column 7, where the scan then fixes the start.
    gLabelLength[4][8] = 20; // centred start at column 6
    EXPECT_EQ(NextLabelStart(5, 4, 1, 8, 12), 2);
    EXPECT_EQ(ScanLabelRight(5, 4, 1, 640, 12), 3);
    EXPECT_EQ(gLabelStart[4][8], 7);
    // 600 pixels would start at 256 - 300 + 16 = -28. Such a label is held at the view's edge
    // instead, so it is not pushed.
    gLabelLength[4][8] = 100; // held at the left edge
    EXPECT_EQ(NextLabelStart(5, 4, 1, 8, 12), -1);
}

TEST(ViewLabelLayoutTest, TwoLabelsOneHexApartMeetAtTheRightOnesHex)
{
    SetUpView();
    gLabelLength[4][10] = 10;
    gLabelLength[4][11] = 10;
    char left[16] = "ABCDEFGHIJ";
    LabelPlacement at;
    // The left label must be laid out first: doing so fixes the start of its right neighbour in
    // gLabelStart, which the second call uses.
    ASSERT_TRUE(LayOutMapLabel(10, 4, left, 12, 13, &at));
    EXPECT_EQ(at.left, 320);
    EXPECT_EQ(at.top, 96 + 10);
    // Centred, it would start at 306. With a neighbour in the next hex it starts at its own hex
    // and ends where that one begins, 352 - 320 = 32 pixels, room for five letters of 6.
    EXPECT_EQ(at.width, 32);
    EXPECT_EQ(std::string(left), "ABCDE");
    EXPECT_EQ(gLabelStart[4][11], 11);

    char right[16] = "KLMNOPQRST";
    ASSERT_TRUE(LayOutMapLabel(11, 4, right, 12, 13, &at));
    // Its start was fixed at column 11, 11 * 32 = 352. Nothing follows on the row, so all ten
    // letters fit.
    EXPECT_EQ(at.left, 352);
    EXPECT_EQ(at.width, 60);
    EXPECT_EQ(std::string(right), "KLMNOPQRST");
}

TEST(ViewLabelLayoutTest, EdgesHoldLabelsAndEmptyOrUnknownDrawNothing)
{
    SetUpView();
    LabelPlacement at;
    char text[32] = "ABCDEFGHIJKLMNOPQRST"; // 120 pixels
    ASSERT_TRUE(LayOutMapLabel(1, 2, text, 12, 13, &at));
    EXPECT_EQ(at.left, 0);
    // The text is written again before each call because LayOutMapLabel may shorten the buffer it
    // is given.
    std::strcpy(text, "ABCDEFGHIJKLMNOP"); // 96 pixels
    ASSERT_TRUE(LayOutMapLabel(0, 3, text, 12, 13, &at));
    EXPECT_EQ(at.left, 16);
    std::strcpy(text, "ABCDEFGHIJKLMNOP");
    ASSERT_TRUE(LayOutMapLabel(19, 2, text, 12, 13, &at));
    EXPECT_EQ(at.left, 540);
    std::strcpy(text, "ABCDEFGHIJKLMNOP");
    ASSERT_TRUE(LayOutMapLabel(19, 3, text, 12, 13, &at));
    EXPECT_EQ(at.left, 556);

    char empty[4] = "";
    EXPECT_FALSE(LayOutMapLabel(5, 5, empty, 12, 13, &at));
    std::strcpy(text, "AB");
    // The fifth argument is the colour index. 14 and -1 are outside 0 to 13, the same range
    // GetLabelColours accepts.
    EXPECT_FALSE(LayOutMapLabel(5, 5, text, 12, 14, &at));
    EXPECT_FALSE(LayOutMapLabel(5, 5, text, 12, -1, &at));
}

TEST(ViewLabelLayoutTest, ColoursOfEachIndex)
{
    LabelColours c;
    ASSERT_TRUE(GetLabelColours(0, &c));
    EXPECT_EQ(c.text, 0xFFFF00u); // cyan as 0x00BBGGRR
    EXPECT_EQ(c.shadow, 0u);
    ASSERT_TRUE(GetLabelColours(6, &c));
    EXPECT_EQ(c.text, 0xFFFFFFu);
    EXPECT_EQ(c.shadow, 0x000080u); // maroon
    ASSERT_TRUE(GetLabelColours(12, &c));
    EXPECT_EQ(c.shadow, 0x008080u); // olive
    ASSERT_TRUE(GetLabelColours(13, &c));
    EXPECT_EQ(c.shadow, 0u);
    EXPECT_FALSE(GetLabelColours(14, &c));
    EXPECT_FALSE(GetLabelColours(-1, &c));
}

class ViewLabelsTest : public scenario::ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the scenario is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings are global. TearDown writes them back so that the switches set here do not
        // reach other tests.
        saved_ = gEnvSettings;
        gEnvSettings.partySw = gEnvSettings.buildSw = gEnvSettings.winSw = 1;
        gEnvSettings.fontStatus = 0;
        SetUpView();
        BuildLabelGrid();
    }
    void TearDown() override
    {
        gEnvSettings = saved_;
        ScenarioTest::TearDown();
    }
    static void SetComment(unsigned slot, const char* text)
    {
        Label& l = GetLabelTable()[slot];
        // The text is copied without its terminator; the zeros end it. It has to be shorter than
        // the comment field, as the copy is not limited.
        std::memset(l.comment, 0, sizeof l.comment);
        std::memcpy(l.comment, text, std::strlen(text));
    }
    // The texts of the top (last) layer of each label drawn, with colours.
    static std::vector<std::string> Drawn(const RecordingPainter& painter)
    {
        std::vector<std::string> out;
        // Layers come in fours, so indexes 3, 7, 11 and so on hold the top layer of each label.
        for (size_t i = 3; i < painter.layers.size(); i += 4)
            out.push_back(painter.layers[i].text + "@" + std::to_string(painter.layers[i].colour));
        return out;
    }
    std::vector<std::string> Draw()
    {
        RecordingPainter painter;
        RunLabelPasses(&painter, GetLabelFontSize());
        // If a label had more or fewer layers, Drawn would pick shadows instead of texts.
        EXPECT_EQ(painter.layers.size() % 4, 0u);
        return Drawn(painter);
    }

private:
    EnvSettings saved_ = {};
};

const std::string kWhite = "@" + std::to_string(0xFFFFFFu);

TEST_F(ViewLabelsTest, PartyLabelOfTheViewingNationPlayedHere)
{
    Party& p = AddParty(0, 5, 5, scenario::kTank);
    // labels has one entry per nation, so index 0 is nation 1's label for this party. Slot 1 is an
    // ordinary party label of that nation's group of 12.
    p.labels[0] = 1;
    SetComment(1, "Alpha");
    EXPECT_EQ(Draw(), std::vector<std::string>{"Alpha" + kWhite});
    // Another viewing nation, or the nation played by the computer: nothing.
    GetGameHeader()->viewingNation = 2;
    EXPECT_TRUE(Draw().empty());
    GetGameHeader()->viewingNation = 1;
    GetNationTable()[0].controller = kControllerComputer;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(ViewLabelsTest, VictoryLabelOfAPartyWinsOverItsOwnLabel)
{
    Party& p = AddParty(0, 5, 5, scenario::kTank);
    p.labels[0] = 1;
    p.labels[1] = 20; // group 1's first victory slot
    SetComment(1, "Alpha");
    SetComment(20, "Goal");
    EXPECT_EQ(Draw(),
              std::vector<std::string>{"\x81\x99Goal\x81\x99@" + std::to_string(0x0000FFu)});
    // A broken victory label leaves the party label.
    GetLabelTable()[20].broken = 1;
    EXPECT_EQ(Draw(), std::vector<std::string>{"Alpha" + kWhite});
}

TEST_F(ViewLabelsTest, HiddenHexesShowNoVictoryOrPartyLabelsButHexLabels)
{
    Party& p = AddParty(0, 5, 5, scenario::kTank);
    // Slot 8 is the first victory slot of nation 1's group: slots 0 to 7 are party labels, as 12
    // to 19 are in nation 2's.
    p.labels[0] = 8;
    SetComment(8, "Goal");
    Label& hexLabel = GetLabelTable()[4];
    // This label has a place of its own instead of a party, so fog does not hide it.
    hexLabel.x = 9;
    hexLabel.y = 9;
    SetComment(4, "Ford");
    GetGameHeader()->fogOfWar = 1;
    for (int i = 0; i < kHexCount; ++i)
        GetMapHexTable()[i].visibility = 0;
    EXPECT_EQ(Draw(), std::vector<std::string>{"Ford" + kWhite});
    // Bit 0 stands for nation 1, the viewing nation. Its party's victory label now joins "Ford".
    GetMapHex(5, 5)->visibility = 1;
    EXPECT_EQ(Draw().size(), 2u);
}

TEST_F(ViewLabelsTest, BuildingVictoryLabelsWinOverItsNameAndMapLabelsShowLast)
{
    Building& b = AddBuilding(3, kBuildingCity, 1, 8, 8, "Port");
    b.named = 1;
    b.nameShown = 1;
    MapLabel& m = GetMapLabelTable()[7];
    std::memcpy(m.text, "Hills", 5);
    m.x = 3;
    m.y = 14;
    // SetUp built the grid before this record existed. Without a second call the label would not
    // be found.
    BuildLabelGrid();
    EXPECT_EQ(gMapLabelAt[14][3], 7);
    std::vector<std::string> drawn = Draw();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "Port" + kWhite);
    EXPECT_EQ(drawn[1], "Hills" + kWhite);

    Label& goal = GetLabelTable()[9];
    goal.x = 8;
    goal.y = 8;
    // The target is the building's index. The victory label takes the place of "Port", so the
    // count stays at two.
    goal.target = 3;
    SetComment(9, "Win");
    drawn = Draw();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "\x81\x99Win\x81\x99@" + std::to_string(0xFFFF00u));
}

TEST_F(ViewLabelsTest, SwitchesOffDrawNothing)
{
    Party& p = AddParty(0, 5, 5, scenario::kTank);
    p.labels[0] = 1;
    SetComment(1, "Alpha");
    // The other two switches are still on, so this one alone must hide a party's label.
    gEnvSettings.partySw = 0;
    EXPECT_TRUE(Draw().empty());
    gEnvSettings.partySw = 1;
    EXPECT_EQ(Draw().size(), 1u);
    gEnvSettings.partySw = gEnvSettings.buildSw = gEnvSettings.winSw = 0;
    EXPECT_FALSE(AreLabelsSwitchedOn());
    gEnvSettings.fontStatus = 1;
    EXPECT_EQ(GetLabelFontSize(), 14);
    gEnvSettings.fontStatus = 0;
    EXPECT_EQ(GetLabelFontSize(), 12);
}

TEST_F(ViewLabelsTest, LabelsAreDrawnInFourShadowedLayers)
{
    Party& p = AddParty(0, 5, 4, scenario::kTank);
    p.labels[0] = 1;
    SetComment(1, "AB");
    // Draw keeps only the top layers, so this test records all four itself.
    RecordingPainter painter;
    RunLabelPasses(&painter, 12);
    ASSERT_EQ(painter.layers.size(), 4u);
    // Centred on hex (5, 4): 160 - 6 + 16 = 170, 96 + 10.
    const int px = 170, py = 106, w = 12;
    // The shadow lies furthest right and lowest and is drawn first, so that the later layers cover
    // it. The text comes last, at the unshifted position.
    EXPECT_EQ(painter.layers[0].left, px + 3);
    EXPECT_EQ(painter.layers[0].top, py + 1);
    EXPECT_EQ(painter.layers[0].right, px + 3 + w);
    EXPECT_EQ(painter.layers[0].bottom, py + 1 + 12);
    EXPECT_EQ(painter.layers[1].left, px + 2);
    // This rectangle is 11 pixels wide, 172 to 183, one less than the text's 12, unlike those of
    // layers 0 and 3.
    EXPECT_EQ(painter.layers[1].right, px + 1 + w);
    EXPECT_EQ(painter.layers[2].left, px + 1);
    EXPECT_EQ(painter.layers[2].top, py);
    EXPECT_EQ(painter.layers[3].left, px);
    EXPECT_EQ(painter.layers[3].right, px + w);
    EXPECT_EQ(painter.layers[0].colour, 0x800000u); // navy shadow
    EXPECT_EQ(painter.layers[3].colour, 0xFFFFFFu);
}

TEST_F(ViewLabelsTest, LabelGridKeepsTheFirstRecordOfAHex)
{
    MapLabel* labels = GetMapLabelTable();
    // The records are filled out of order to show that the lowest index wins, here 5, and not the
    // one written first.
    for (int i : {20, 5, 30}) {
        labels[i].x = 2;
        labels[i].y = 3;
    }
    // Column 200 is outside the 48 columns. The record has to be skipped, as using it as an index
    // would write to the wrong place in the grid.
    labels[40].x = 200; // off the map
    labels[40].y = 3;
    BuildLabelGrid();
    EXPECT_EQ(gMapLabelAt[3][2], 5);
    // 255 marks a hex without a map label.
    EXPECT_EQ(gMapLabelAt[0][0], 255);
    EXPECT_EQ(gLabelStart[3][2], 255);
}

} // namespace
