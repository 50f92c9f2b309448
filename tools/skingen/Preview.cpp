/*
 * Builds two composite images out of a folder of finished PNG pictures. Both entry points fetch
 * their PNGs through load and paint them onto one canvas, and neither writes anything back to the
 * folder. The contact sheet walks the skin's asset tables and flows the pictures into rows, while
 * the window view takes its positions from the layout tables and scales them to the background
 * picture. Vector shapes do not come from the folder: they are asked of vectorIcon directly, so
 * they show the current code even when the PNGs are older.
 */
#include "tools/skingen/Preview.h"

#include "tools/skingen/SkinPainter.h"
#include "toolkit/skin/SkinAssets.h"

namespace klangmor::skingen
{
namespace
{
// Gives a null image when the file is missing or cannot be decoded. Drawing a null image does
// nothing, so such a picture shows up as a gap.
juce::Image load (const juce::File& folder, const char* file)
{
    return juce::ImageFileFormat::loadFrom (folder.getChildFile (file));
}
} // namespace

juce::Image previewSheet (const juce::File& folder)
{
    // Knob frames at six positions, then every small picture at twice its size on the panel colour,
    // then the vector icons in light grey: what a designer would pin on the wall.
    juce::Image sheet (juce::Image::RGB, 1400, 1000, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff232527));

    int x = 10, y = 10;
    for (const char* strip : { "skin_knob_big.png", "skin_knob_small.png" })
    {
        const auto image = load (folder, strip);
        // A strip is a column of square frames, so its width is also the height of one frame and
        // frame k starts at row k * size. The last index used below, 128, needs a strip of at
        // least 129 frames.
        const int size = image.getWidth();
        for (int k : { 0, 16, 32, 64, 96, 128 })
        {
            g.drawImage (image, x, y, 126, 126, 0, k * size, size, size);
            x += 136;
        }
    }

    x = 10;
    y = 150;
    int rowHeight = 0;
    // Flows pictures from left to right, sharing x, y and rowHeight with the code around it. A
    // picture 100 wide at scale 2 takes 200: with x at 1200 it would end at 1400, past the limit
    // of 1390, so it starts a new row at x 10.
    auto place = [&] (const juce::Image& image, float scale)
    {
        const int w = juce::roundToInt ((float) image.getWidth() * scale), h = juce::roundToInt ((float) image.getHeight() * scale);
        if (x + w > sheet.getWidth() - 10)
        {
            x = 10;
            y += rowHeight + 14;
            // Reset so that the next row's height comes from its own tallest picture.
            rowHeight = 0;
        }
        g.drawImage (image, x, y, w, h, 0, 0, image.getWidth(), image.getHeight());
        x += w + 14;
        rowHeight = juce::jmax (rowHeight, h);
    };
    // The size limits keep large pictures and long strips out of the flow. What passes is at most
    // 200 by 398 once doubled.
    for (const auto& a : klangmor::skin::storeImages)
        if (a.width <= 100 && a.height < 200)
            place (load (folder, a.file), 2.0f);
    for (const auto& a : klangmor::skin::headerImages)
        place (load (folder, a.file), 2.0f);
    for (const auto& a : klangmor::skin::widgetImages)
        place (load (folder, a.file), a.width > 50 ? 1.0f : 2.0f);

    x = 10;
    // The height of the last row must be added here, because place adds it only when a row wraps.
    y += rowHeight + 20;
    for (const auto& icon : klangmor::skin::vectorIcons)
    {
        const juce::Rectangle<float> area ((float) x, (float) y, 72.0f, 72.0f);
        for (const auto& layer : vectorIcon (icon.file))
        {
            // The icons' black fill would hardly show on the dark sheet. Layers with another
            // colour, such as the padlock's two parts, keep it.
            const auto fill = layer.fill == juce::Colours::black ? juce::Colour (0xffd2d2d2) : layer.fill;
            g.setColour (fill);
            // The transform starts from the icon's whole box and not from the layer's own bounds,
            // so the layers of one icon stay in register.
            g.fillPath (layer.path, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                        .getTransformToFit ({ 0.0f, 0.0f, (float) icon.width, (float) icon.height }, area));
        }
        x += 80;
    }
    const auto none = load (folder, "skin_no_picture.png");
    g.drawImage (none, 10, y + 90, 250, 113, 0, 0, none.getWidth(), none.getHeight());
    return sheet;
}
} // namespace klangmor::skingen

#include "editor/layout/DesignLayout.h"

namespace klangmor::skingen
{
juce::Image previewWindow (const juce::File& folder)
{
    // The background with every widget's picture placed where the window's layout puts it, at
    // the pictures' full resolution: enough to see whether the panels sit under the controls.
    auto window = load (folder, "skin_background.png").convertedToFormat (juce::Image::ARGB);
    juce::Graphics g (window);
    // Layout units to picture pixels. With a background twice as wide as the canvas the scale is
    // 2, and a box at 10, 20 sized 30 by 40 lands at 20, 40 sized 60 by 80.
    const float scale = (float) window.getWidth() / (float) layout::canvasWidth;
    auto at = [scale] (layout::Rect r)
    {
        return juce::Rectangle<int> (juce::roundToInt ((float) r.x * scale), juce::roundToInt ((float) r.y * scale),
                                     juce::roundToInt ((float) r.width * scale), juce::roundToInt ((float) r.height * scale));
    };

    for (const auto& p : layout::panels)
    {
        if (p.hidden)
            continue;
        const auto r = at (p.bounds).toFloat();
        // Panels of the front kind get their outline only, so whatever lies beneath them stays
        // visible.
        if (p.kind != layout::PanelKind::front)
        {
            g.setColour (juce::Colour (p.fillColour));
            g.fillRoundedRectangle (r, p.cornerSize * scale);
        }
        g.setColour (juce::Colour (p.outlineColour));
        g.drawRoundedRectangle (r, p.cornerSize * scale, scale);
    }

    const auto big = load (folder, "skin_knob_big.png");
    const auto small = load (folder, "skin_knob_small.png");
    const auto threeWay = load (folder, "skin_switch_3way.png");
    int n = 0;
    for (const auto& k : layout::knobs)
    {
        if (k.hidden)
            continue;
        const auto r = at (k.bounds());
        const auto& strip = k.strip == layout::KnobStrip::large ? big : k.strip == layout::KnobStrip::small ? small : threeWay;
        const int frames = layout::knobFrames (k.strip);
        const int frameHeight = strip.getHeight() / frames;
        // Spreads the knobs over different positions in a repeatable way. With 129 frames the
        // first four visible knobs show frames 0, 47, 95 and 14. The remainder is at most 99, so
        // the result never passes the last frame. Multiplying before dividing matters, as the
        // division is between integers.
        const int frame = (frames - 1) * ((n++ * 37) % 100) / 99;
        g.drawImage (strip, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, frame * frameHeight, strip.getWidth(), frameHeight);
    }

    // Kinds without a picture fall to the default and give a null image, which the loop below
    // skips. The wrench has a single picture and ignores lit.
    auto pictures = [&] (layout::ButtonPictures p, bool lit) -> juce::Image
    {
        switch (p)
        {
            case layout::ButtonPictures::power:        return load (folder, lit ? "skin_power_lit.png" : "skin_power_dark.png");
            case layout::ButtonPictures::powerSmall:   return load (folder, lit ? "skin_power_small_lit.png" : "skin_power_small_dark.png");
            case layout::ButtonPictures::phase:        return load (folder, lit ? "skin_phase_lit.png" : "skin_phase_dark.png");
            case layout::ButtonPictures::settings:     return load (folder, lit ? "skin_settings_lit.png" : "skin_settings_dark.png");
            case layout::ButtonPictures::back:         return load (folder, lit ? "skin_back_lit.png" : "skin_back_dark.png");
            case layout::ButtonPictures::forward:      return load (folder, lit ? "skin_forward_lit.png" : "skin_forward_dark.png");
            case layout::ButtonPictures::toggleSwitch: return load (folder, lit ? "skin_switch_on.png" : "skin_switch_off.png");
            case layout::ButtonPictures::wrench:       return load (folder, "skin_wrench.png");
            default:                                   return {};
        }
    };
    n = 0;
    for (const auto& b : layout::buttons)
    {
        // Out of each three buttons the middle one is dark: 1, 4, 7 and so on, counted from 0. The
        // counter moves for hidden buttons too, so testing hidden first would change which ones
        // are lit.
        const auto image = pictures (b.pictures, (n++ % 3) != 1);
        if (b.hidden || ! image.isValid())
            continue;
        const auto r = at (b.bounds());
        g.drawImage (image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image.getWidth(), image.getHeight());
    }

    const auto none = load (folder, "skin_no_picture.png");
    for (auto id : { layout::Box::micPicture, layout::Box::speakerPicture })
    {
        const auto r = at (layout::box (id).bounds);
        g.drawImage (none, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, none.getWidth(), none.getHeight());
    }

    // The two arrays are read by the same index, so their order and their length of eight must
    // match each other and the loop below.
    const char* headerFiles[] = { "header_prev_off.png", "header_next_on.png", "header_save_off.png", "header_delete_off.png",
                                  "header_random_off.png", "header_bell_off.png", "header_options_on.png", "header_bypass_off.png" };
    const layout::HeaderItem headerItems[] = { layout::HeaderItem::prevPreset, layout::HeaderItem::nextPreset, layout::HeaderItem::savePreset,
                                               layout::HeaderItem::deletePreset, layout::HeaderItem::randomizer, layout::HeaderItem::notifications,
                                               layout::HeaderItem::options, layout::HeaderItem::bypass };
    // The bars go down before the header symbols, which would otherwise be covered.
    for (auto bar : { layout::HeaderItem::presetBar, layout::HeaderItem::rightBar })
    {
        const auto r = at (layout::headerPlace (bar)).toFloat();
        g.setColour (juce::Colour (0xff232323));
        g.fillRoundedRectangle (r, 3.0f * scale);
        g.setColour (juce::Colour (0xff0a0a0b));
        g.drawRoundedRectangle (r, 3.0f * scale, scale);
    }
    for (int i = 0; i < 8; ++i)
    {
        const auto image = load (folder, headerFiles[i]);
        const auto r = at (layout::headerPlace (headerItems[i]));
        // Drawn at the picture's own pixel size: only the corner of r is used, so a header picture
        // of the wrong size shows as such instead of being stretched.
        g.drawImage (image, r.getX(), r.getY(), image.getWidth(), image.getHeight(), 0, 0, image.getWidth(), image.getHeight());
    }

    for (const auto& c : layout::captions)
    {
        const auto& style = layout::captionStyle (c.group);
        g.setColour (juce::Colour (style.colour));
        g.setFont (juce::Font (style.fontHeight * scale, style.bold ? juce::Font::bold : juce::Font::plain));
        // A caption whose text is null is drawn as DISTORTION.
        g.drawText (c.text != nullptr ? c.text : "DISTORTION", at (c.bounds), juce::Justification::centred, false);
    }
    g.setColour (juce::Colour (0xffd2d2d2));
    g.setFont (juce::Font (27.0f * scale, juce::Font::bold));
    g.drawText ("KLANGMOR", at (layout::headerPlace (layout::HeaderItem::title)), juce::Justification::centredLeft, false);
    const auto logoArea = at (layout::headerPlace (layout::HeaderItem::logo)).toFloat();
    // Only the path is taken from the layer, so the logo appears in the light grey set for the
    // title. The call to front relies on vectorIcon knowing this name, since an unknown one gives
    // an empty list.
    g.fillPath (vectorIcon ("logo.svg").front().path,
                juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit ({ 0.0f, 0.0f, 512.0f, 512.0f }, logoArea));
    return window;
}
} // namespace klangmor::skingen
