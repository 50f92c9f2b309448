// klangmor_irplot [output.png]: plots the magnitude response of every loudspeaker and microphone
// model, as the plug-in embeds them, one panel per menu category. Default output:
// model-responses.png in the current folder.

#include "files/EmbeddedFiles.h"
#include "processor/IRCatalogue.h"
#include "tools/irgen/ModelAcoustics.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>

namespace
{
namespace ac = klangmor::acoustics;

constexpr int panelWidth = 760;
constexpr int panelHeight = 420;
constexpr int columns = 3;
constexpr double minHz = 20.0, maxHz = 20000.0;
// The vertical axis spans 60 dB. Levels outside it are held at the edge by yOf, so a deep notch
// runs along the bottom of the plot instead of into the frequency labels.
constexpr double topDb = 15.0, bottomDb = -45.0;

// One model's response. freqs and db run in parallel, so index k in both is the same point;
// measure fills them to equal length and drawPanel relies on that.
struct Curve
{
    juce::String name;
    std::vector<double> freqs, db;
};

struct Panel
{
    juce::String title;
    std::vector<Curve> curves;
};

// Third-octave response of channel 0, relative to its median level over 100 Hz … 10 kHz (only
// where it is within 30 dB of its peak, so a sub-kick is not judged by the band it rejects), so
// that models of different loudness line up.
bool measure (const IREntry& e, Curve& curve)
{
    juce::WavAudioFormat wav;
    // The stream refers to the entry's bytes without copying them, so irData has to stay valid
    // while the reader is in use. The reader owns the stream, and the last argument has it deleted
    // if the data cannot be opened as a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (e.irData, (size_t) e.irSize, false), true));
    if (reader == nullptr)
        return false;
    juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);

    std::vector<double> x ((size_t) b.getNumSamples());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = b.getSample (0, (int) i);
    size_t n = 0;
    const auto power = ac::powerSpectrum (x, 65536, n);

    curve.name = e.name;
    curve.freqs = ac::analysisFrequencies (reader->sampleRate);
    for (double f : curve.freqs)
        curve.db.push_back (ac::thirdOctaveDb (power, n, reader->sampleRate, f));
    const double peak = *std::max_element (curve.db.begin(), curve.db.end());
    std::vector<double> mid;
    for (size_t k = 0; k < curve.freqs.size(); ++k)
        if (curve.freqs[k] >= 100.0 && curve.freqs[k] <= 10000.0 && curve.db[k] >= peak - 30.0)
            mid.push_back (curve.db[k]);
    // No point between 100 Hz and 10 kHz may come within 30 dB of the peak. The peak then serves
    // as the reference and the curve tops out at 0 dB.
    if (mid.empty())
        mid.push_back (peak);
    // Only the middle element needs its sorted position, so a full sort is unnecessary. With an
    // even count this takes the upper of the two middle values: of 4 levels, the third smallest.
    std::nth_element (mid.begin(), mid.begin() + (long) mid.size() / 2, mid.end());
    for (auto& v : curve.db)
        v -= mid[mid.size() / 2];
    return true;
}

std::vector<Panel> buildPanels()
{
    juce::SharedResourcePointer<IRCatalogue::ModelPictureCache> pictures;
    juce::Array<IREntry> speakers, mics;
    juce::StringArray speakerCategories, micCategories;
    IRCatalogue::fillSpeakerCatalogue (speakers, speakerCategories, *pictures);
    IRCatalogue::fillMicCatalogue (mics, micCategories, *pictures);

    std::vector<Panel> panels;
    // Collects the entries of each category in catalogue order. A model whose data cannot be read
    // is left out, but its category still gets a panel, even an empty one, so the grid follows the
    // category lists.
    auto addPanels = [&] (const juce::String& prefix, const juce::Array<IREntry>& models, const juce::StringArray& categories) {
        for (auto& category : categories)
        {
            Panel p { prefix + category, {} };
            for (auto& e : models)
            {
                // "Condenser" (singular) models sit with the condensers, as in the model menus.
                const bool inCategory = e.category.equalsIgnoreCase (category)
                                        || (category == "Condensers" && e.category == "Condenser");
                // The curve starts empty for each entry because measure appends levels to it. The
                // category test comes first, so no spectrum is computed for models that belong
                // elsewhere.
                Curve c;
                if (inCategory && measure (e, c))
                    p.curves.push_back (std::move (c));
            }
            panels.push_back (std::move (p));
        }
    };
    addPanels ("Speakers: ", speakers, speakerCategories);
    addPanels ("Microphones: ", mics, micCategories);
    return panels;
}

// Falls back to JUCE's default font at the same height if the file is not embedded or does not
// load, so the plot still gets its text.
juce::Font embeddedFont (const char* file, float height)
{
    const auto ttf = findEmbeddedFile (file);
    if (ttf.data != nullptr)
        if (auto face = juce::Typeface::createSystemTypefaceFor (ttf.data, (size_t) ttf.size))
            return juce::Font (face).withHeight (height);
    return juce::Font (height);
}

void drawPanel (juce::Graphics& g, const Panel& panel, juce::Rectangle<int> area, const juce::Font& font, const juce::Font& bold)
{
    g.setColour (juce::Colour (0xff1c1f24));
    g.fillRect (area.reduced (4));
    auto inner = area.reduced (14);
    g.setColour (juce::Colours::white);
    g.setFont (bold);
    g.drawText (panel.title, inner.removeFromTop (26), juce::Justification::centredLeft);
    auto legend = inner.removeFromRight (190);
    // For a 760 x 420 area, the margins leave 732 x 392, the title takes 26 rows and the legend
    // 190 columns, and the plot ends up 474 x 332. The space trimmed here holds the dB labels on
    // the left and the frequency labels below.
    auto plot = inner.reduced (34, 10).withTrimmedBottom (14).toFloat();

    // Logarithmic, so each decade takes a third of the width: 200 Hz lies 158 pixels into a 474
    // pixel plot. Unlike the level in yOf, the frequency is not clamped.
    auto xOf = [&] (double f) { return plot.getX() + plot.getWidth() * (float) (std::log (f / minHz) / std::log (maxHz / minHz)); };
    auto yOf = [&] (double db) { return plot.getY() + plot.getHeight() * (float) ((topDb - juce::jlimit (bottomDb, topDb, db)) / (topDb - bottomDb)); };

    g.setFont (font.withHeight (12.0f));
    for (double f : { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
    {
        g.setColour (juce::Colour (0xff3a3f48));
        g.drawVerticalLine ((int) xOf (f), plot.getY(), plot.getBottom());
        g.setColour (juce::Colour (0xffa0a6b0));
        g.drawText (f >= 1000.0 ? juce::String (f / 1000.0) + "k" : juce::String ((int) f),
                    juce::Rectangle<float> (xOf (f) - 20.0f, plot.getBottom() + 2.0f, 40.0f, 14.0f), juce::Justification::centred);
    }
    for (double db = bottomDb; db <= topDb; db += 10.0)
    {
        g.setColour (db == 0.0 ? juce::Colour (0xff6a707a) : juce::Colour (0xff3a3f48));
        g.drawHorizontalLine ((int) yOf (db), plot.getX(), plot.getRight());
        g.setColour (juce::Colour (0xffa0a6b0));
        g.drawText (juce::String ((int) db), juce::Rectangle<float> (plot.getX() - 34.0f, yOf (db) - 7.0f, 30.0f, 14.0f), juce::Justification::centredRight);
    }

    const int count = (int) panel.curves.size();
    // A 366 pixel legend holds 20 rows at the full 18 pixels; 30 curves shrink them to 12.2, and
    // the text below shrinks along. The lower bound of 1 avoids a division by zero in an empty
    // panel.
    const float rowHeight = juce::jmin (18.0f, (float) legend.getHeight() / (float) juce::jmax (1, count));
    for (int i = 0; i < count; ++i)
    {
        // Hues are spread by i / count, so the last stays short of 1.0, which would be the same
        // red as hue 0. Four curves get 0, 0.25, 0.5 and 0.75.
        const auto colour = juce::Colour::fromHSV ((float) i / (float) juce::jmax (1, count), 0.75f, 1.0f, 1.0f);
        const auto& c = panel.curves[(size_t) i];
        juce::Path p;
        for (size_t k = 0; k < c.freqs.size(); ++k)
            k == 0 ? p.startNewSubPath (xOf (c.freqs[k]), yOf (c.db[k])) : p.lineTo (xOf (c.freqs[k]), yOf (c.db[k]));
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (1.8f));
        const auto row = juce::Rectangle<float> ((float) legend.getX(), (float) legend.getY() + i * rowHeight, (float) legend.getWidth(), rowHeight);
        g.fillRect (row.withWidth (14.0f).withSizeKeepingCentre (14.0f, 3.0f));
        g.setColour (juce::Colours::white);
        g.setFont (font.withHeight (juce::jmin (13.0f, rowHeight - 2.0f)));
        g.drawText (c.name, row.withTrimmedLeft (20.0f), juce::Justification::centredLeft);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the fonts and the image that depend on
    // JUCE being initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "model-responses.png");

    const auto panels = buildPanels();
    // Rounded up so a partly filled last row still gets its space: 7 panels need 3 rows, giving an
    // image 1300 pixels high with the 40 pixel heading.
    const int rows = ((int) panels.size() + columns - 1) / columns;
    juce::Image image (juce::Image::RGB, columns * panelWidth, rows * panelHeight + 40, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff101215));
    const auto font = embeddedFont ("OpenSans-Regular.ttf", 14.0f);
    const auto bold = embeddedFont ("OpenSans-Bold.ttf", 18.0f);
    g.setColour (juce::Colours::white);
    g.setFont (bold.withHeight (22.0f));
    g.drawText ("Klangmor models: third-octave magnitude response, dB relative to each model's median level in its band",
                juce::Rectangle<int> (0, 0, image.getWidth(), 40), juce::Justification::centred);

    // Fills the grid row by row; panel 4 goes to column 1 of row 1, at x 760 and y 460.
    for (size_t i = 0; i < panels.size(); ++i)
        drawPanel (g, panels[i], { (int) (i % columns) * panelWidth, 40 + (int) (i / columns) * panelHeight, panelWidth, panelHeight }, font, bold);

    // FileOutputStream continues at the end of an existing file, so an old plot has to go first or
    // the new PNG would follow its bytes.
    out.deleteFile();
    juce::FileOutputStream stream (out);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::fprintf (stderr, "klangmor_irplot: cannot write %s\n", out.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("%s\n", out.getFullPathName().toRawUTF8());
    return 0;
}
