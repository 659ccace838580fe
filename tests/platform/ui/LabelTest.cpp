/*
 * Covers the text side of the UI: markup parsing, hex colours, and labels that wrap, align,
 * auto-size and resolve links, plus the filled rectangle of an image. The plain tests call the
 * parsers directly. The label tests change one 800 by 400 label and read Layout() again after a
 * change, so they also check that a changed text, alignment or text measure reaches the next
 * layout. Layout coordinates are local to the label's centre, with x from -400 to 400 and y from
 * -200 to 200.
 */
#include "platform/ui/Label.h"

#include "UiFixture.h"
#include "platform/ui/HexColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(RichText, ParsesBoldColourAndLinks) {
    const auto runs = RichText::Parse(
        "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random ads later!");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Allow now");
    EXPECT_TRUE(runs[0].style.bold);
    ASSERT_TRUE(runs[0].style.hasColor);
    EXPECT_NEAR(runs[0].style.color.x, 2 / 255.0f, 1e-6f);
    EXPECT_NEAR(runs[0].style.color.y, 206 / 255.0f, 1e-6f);
    EXPECT_NEAR(runs[0].style.color.z, 85 / 255.0f, 1e-6f);
    EXPECT_FALSE(runs[1].style.bold);
    EXPECT_FALSE(runs[1].style.hasColor);

    const auto linked = RichText::Parse("Read <link=\"https://example.com/p\"><u>the policy</u></link>.");
    // The runs are "Read ", "the policy" and ".". Nested link and underline tags share one run
    // because no text lies between them.
    ASSERT_EQ(linked.size(), 3u);
    EXPECT_EQ(linked[1].style.link, "https://example.com/p");
    EXPECT_TRUE(linked[1].style.underline);
    EXPECT_EQ(linked[2].style.link, "");
}

TEST(RichText, MalformedOrUnknownTagsStayAsText) {
    struct Case {
        const char* markup;
        const char* plain;
    };
    // An opening tag that is unknown or has a bad value stays in the text, while a known closing
    // tag is dropped even when nothing opened it. That is why "<color=#12>x</color>" keeps its
    // start and loses its end. An unclosed tag simply runs to the end of the text.
    const Case cases[] = {
        {"a < b", "a < b"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<color=#12>x</color>", "<color=#12>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"</b>x", "x"},
        {"<noparse><b>raw</b></noparse>", "<b>raw</b>"},
        {"LEVEL 3<br>COMPLETED!", "LEVEL 3\nCOMPLETED!"},
        {"<b>open", "open"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::Strip(c.markup), c.plain) << c.markup;
    }
    // With the second argument false no tag is interpreted, and the markup comes back as one
    // literal run.
    EXPECT_EQ(RichText::Parse("<b>x</b>", false)[0].text, "<b>x</b>");
}

TEST(HexColor, ParsesTheCommonForms) {
    Color c;
    ASSERT_TRUE(ParseHexColor("#FF8000", c));
    EXPECT_EQ(c, Color(1, 128 / 255.0f, 0, 1));
    // The short form doubles each digit, so the final "a" becomes 0xAA = 170. The leading # is
    // optional.
    ASSERT_TRUE(ParseHexColor("f00a", c));
    EXPECT_EQ(c, Color(1, 0, 0, 170 / 255.0f));
    // A failed parse must leave the output colour as it was, so callers can keep a default in it.
    const Color before = c;
    EXPECT_FALSE(ParseHexColor("#12345", c));
    EXPECT_FALSE(ParseHexColor("#GG0000", c));
    EXPECT_EQ(c, before);
    // Alpha is written only when it is not fully opaque, which gives six digits here and eight in
    // the next case.
    EXPECT_EQ(ToHexColor(Color(0, 1, 0, 1)), "#00FF00");
    EXPECT_EQ(ToHexColor(Color(0, 0, 0, 0)), "#00000000");
}

class LabelTest : public testsupport::UiTest {
protected:
    LabelTest() {
        RectTransform& root = RectOf(UiFactory::CreateCanvas("Canvas"));
        label = UiFactory::CreateLabel("Text", root, "", 40);
        UiFactory::Place(*label->GetRectTransform(), {0, 0}, {800, 400});
    }
    Label* label;
};

TEST_F(LabelTest, WrapsAndAlignsLines) {
    label->SetText("one two three four five six seven eight nine ten eleven twelve");
    const TextLayoutResult& layout = label->Layout();
    ASSERT_GT(layout.lines.size(), 1u);
    for (const TextLine& line : layout.lines) {
        EXPECT_LE(line.width, 800.01f);
        // Centred: equal room on both sides.
        const TextFragment& first = layout.fragments[line.firstFragment];
        EXPECT_NEAR(first.rect.x, -400 + (800 - line.width) / 2, 1e-3f);
    }
    label->SetText("LEVEL 7\nCOMPLETED!");
    EXPECT_EQ(label->Layout().lines.size(), 2u);
    label->SetAlignment(TextAnchor::UpperLeft);
    EXPECT_NEAR(label->Layout().fragments[0].rect.x, -400, 1e-3f);
    // A line's y is its bottom edge, so y plus height reaches the top of the box at 200.
    EXPECT_NEAR(label->Layout().lines[0].y + label->Layout().lines[0].height, 200, 1e-3f);
}

TEST_F(LabelTest, FindsTheLinkUnderThePointer) {
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetText(
        "See <link=\"https://example.com/terms\">terms</link> and <link=\"privacy\">privacy</link>");
    EXPECT_EQ(label->LinkIds(), (std::vector<std::string>{"https://example.com/terms", "privacy"}));
    const Mat4& toScreen = label->transform().LocalToWorldMatrix();
    std::string found;
    for (const TextFragment& f : label->Layout().fragments) {
        // Fragment rectangles are local to the label, while the link lookup takes screen points,
        // hence the transform. Fragments of plain text carry an empty link, so the loop checks
        // misses as well as hits.
        const Vec2 centre = Vec2(toScreen * Vec4(f.rect.Center(), 0, 1));
        EXPECT_EQ(label->FindIntersectingLink(centre), f.link) << f.text;
    }
    const Vec2 origin(label->GetRectTransform()->Position());
    EXPECT_EQ(label->FindIntersectingLink(origin + Vec2(395, 190)), ""); // empty corner
    EXPECT_EQ(label->FindIntersectingLink({0, 0}), "");
}

TEST_F(LabelTest, FollowsAnInstalledMeasure) {
    label->SetText("abc");
    const float approx = label->Layout().size.x;
    // Each character now measures one font size, so "abc" at size 40 is 3 x 40 = 120 wide, and a
    // line is 1.0 x 40 high. The text is not set again: the label has to notice the new measure by
    // itself.
    TextMetrics::Install(
        [](std::string_view s, float size, bool) { return static_cast<float>(s.size()) * size; }, 1.0f);
    EXPECT_FLOAT_EQ(label->Layout().size.x, 120);
    EXPECT_FLOAT_EQ(label->Layout().size.y, 40);
    // A null function brings back the approximate measure. The measure is not tied to this label,
    // so it should not be left installed for later tests.
    TextMetrics::Install(nullptr, 1.2f);
    EXPECT_FLOAT_EQ(label->Layout().size.x, approx);
}

TEST_F(LabelTest, AutoSizeShrinksToFit) {
    label->SetText("A rather long line that cannot fit at a large size without wrapping a lot");
    label->SetAutoSize(true, 10, 200);
    const TextLayoutResult& layout = label->Layout();
    EXPECT_LT(layout.fontSize, 200);
    EXPECT_GE(layout.fontSize, 10);
    EXPECT_LE(layout.size.y, 400.01f);
}

TEST_F(LabelTest, FillAmountIsClampedAndShapesTheFilledRect) {
    Image* bar = UiFactory::CreateImage("Bar", *label->GetRectTransform());
    UiFactory::Place(*bar->GetRectTransform(), {0, 0}, {200, 20});
    bar->SetType(ImageType::Filled);
    bar->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1);
    bar->SetFillAmount(0.25f);
    // A quarter of 200 is 50. Filling from the left starts at -100; from the right the same width
    // starts at 100 - 50 = 50.
    EXPECT_FLOAT_EQ(bar->DrawnLocalRect().width, 50);
    EXPECT_FLOAT_EQ(bar->DrawnLocalRect().x, -100);
    bar->SetFillOrigin(FillOrigin::Right);
    EXPECT_FLOAT_EQ(bar->DrawnLocalRect().x, 50);
}

} // namespace
