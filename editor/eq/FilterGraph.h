#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The EQ window's response graph: 20 Hz to 20 kHz on a logarithmic axis, five bands whose summed
// response is drawn as a filled curve, one draggable dot per band (x frequency, y gain, wheel Q)
// and the curve of the band under the mouse. It knows nothing of parameters: its owner sets the
// bands' ranges, places and coefficients and listens for the bands the user moves.
// Threads: message thread only.
class FilterGraph : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int numBands = 5;
    static constexpr int gridLines = 7;
    static constexpr float minFrequencyHz = 20.0f, maxFrequencyHz = 20000.0f;
    static constexpr float resetQ = 0.71f;

    // What one edit of a band changed: a sideways move its frequency, an upward one its gain, the
    // wheel its Q, a reset all three. Its owner writes only these, so an edit never rewrites a
    // value it left alone.
    struct BandEdit
    {
        bool frequency = false, gain = false, q = false;
    };

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void bandChanged (int band, BandEdit edit) = 0;
    };

    // One band's transfer function, evaluated on the unit circle.
    struct BandResponse
    {
        double sampleRate = 44100.0;
        int numNumerator = 1, numDenominator = 1;
        double numerator[3] { 1.0, 0.0, 0.0 };
        double denominator[3] { 1.0, 0.0, 0.0 };
        double gain = 1.0;

        void setCoefficients (const juce::IIRCoefficients& c);
        double magnitudeAt (double frequencyHz) const;
    };

    class FilterControl : public juce::Component, public juce::ComponentListener
    {
    public:
        explicit FilterControl (FilterGraph& owner);
        ~FilterControl() override;

        class DraggableDot : public juce::Component
        {
        public:
            explicit DraggableDot (FilterControl& owner);
            void mouseEnter (const juce::MouseEvent&) override;
            void mouseExit (const juce::MouseEvent&) override;
            void mouseDown (const juce::MouseEvent&) override;
            void mouseDrag (const juce::MouseEvent&) override;
            void mouseUp (const juce::MouseEvent&) override {}
            void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
            void paint (juce::Graphics&) override;

            bool hovered = false;

        private:
            FilterControl& control;
            juce::ComponentDragger dragger;
            juce::ComponentBoundsConstrainer constrainer;
        };

        void setBand (float frequency, float gain, float q, float defaultFrequency);
        void reset();
        void wheel (float deltaY);

        float getFrequency() const { return frequency; }
        float getGain() const { return gain; }

        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

        DraggableDot dot { *this };
        // The band's own values. The dot shows them to the pixel, but they are read from it only
        // when it moves, and then as a move from the value it started at.
        float frequency = 1000.0f, gain = 0.0f;
        juce::Point<int> placedDot;
        juce::Colour colour { 0xff0000ff };
        float q = 2.0f;
        double qSkew = 1.0, qMin = 0.1, qMax = 10.0;
        double minFrequency = 20.0, maxFrequency = 20000.0, minGain = 0.0, maxGain = 0.0;
        float qProportion = 0.0f;
        float defaultFrequency = 1000.0f;
        bool notify = true;

        FilterGraph& graph;

    private:
        float frequencyMovedBy (int dx) const;
        float gainMovedBy (int dy) const;
    };

    FilterGraph();
    ~FilterGraph() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void setGainRange (float dB);
    float getGainRange() const noexcept { return gainRange; }
    void setBandColour (int band, juce::Colour colour);
    void setBandRange (int band, float minFrequency, float maxFrequency, float minGain, float maxGain);
    void setBandQRange (int band, float minQ, float maxQ, float skew);
    void setBand (int band, float frequency, float gain, float q, float defaultFrequency = -1.0f);

    float getBandFrequency (int band) const;
    float getBandGain (int band) const;
    float getBandQ (int band) const;

    double getBandFrequencyProportion (int band) const;
    double getBandGainProportion (int band) const;
    double getBandQProportion (int band) const;
    double proportionToBandFrequency (int band, double proportion) const;
    double proportionToBandGain (int band, double proportion) const;
    double proportionToBandQ (int band, double proportion) const;

    void setBandResponse (int band, double sampleRate, const juce::IIRCoefficients& coefficients);
    // The product of the five bands' magnitudes at f, in dB (floored at -100).
    float getResponseMagnitude (float frequencyHz) const;
    float getBandMagnitudeDb (int band, float frequencyHz) const;

    // The coordinate mappings, with the graph's current size.
    float frequencyToX (float frequencyHz) const;
    float xToFrequency (float x) const;
    float gainToY (float dB) const;
    float yToGain (float y) const;
    static float magnitudeToDb (double magnitude);

    FilterControl& getControl (int band) { return *controls[band]; }
    bool isHighlighting() const noexcept { return highlight; }
    int getHighlightedBand() const noexcept { return highlightedBand; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override {}
    void mouseMove (const juce::MouseEvent&) override {}
    void resized() override {}

private:
    friend class FilterControl;
    void bandChangedInternally (FilterControl& control, BandEdit edit);
    void setHighlight (FilterControl* control, bool on);
    int indexOf (const FilterControl& control) const;

    const float frequencySkew = 0.25f, qSkewOfGraph = 0.5f, gainSkew = 1.0f;
    bool highlight = false;
    int highlightedBand = 0;
    float gainRange = 24.0f;
    juce::Colour curveColour = juce::Colour (0xff588ca4).withAlpha (0.8f);
    juce::OwnedArray<BandResponse> responses;
    juce::OwnedArray<FilterControl> controls;
    juce::Array<Listener*> listeners;
    juce::Path curveOutline, curveFill, bandOutline, bandFill;
};

// The grid behind the graph: a vertical line per frequency step, brightening towards each power
// of ten, and seven faint horizontal lines. Its owner buffers it to an image.
// Threads: message thread only.
class FilterGraphLines : public juce::Component
{
public:
    int numHorizontalLines = 7;
    float minFrequencyHz = 20.0f, maxFrequencyHz = 20000.0f;

    // The frequencies of the vertical lines with their brightness v (alpha = 0.52 v).
    struct VerticalLine
    {
        float frequencyHz;
        float brightness;
    };
    static juce::Array<VerticalLine> verticalLines();

    void paint (juce::Graphics&) override;
    void resized() override { repaint(); }
};
