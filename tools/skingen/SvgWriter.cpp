/*
 * Turns painted layers into SVG text: svgDocument wraps each layer's outline, which pathData
 * spells out command by command with every coordinate rounded through number.
 */
#include "tools/skingen/SvgWriter.h"

namespace klangmor::skingen
{
namespace
{
// Two decimals are far below a pixel at any size the icons are drawn; trailing zeros go so the
// files stay small and identical from build to build.
juce::String number (float v)
{
    auto text = juce::String (std::round (v * 100.0f) / 100.0f, 2);
    // Zeros go before the point, so 12.50 becomes 12.5 and 10.00 becomes 10; without the check a
    // bare 100 would shrink to 1.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    // A tiny negative such as -0.004 rounds to -0.00 and trims to -0.
    return text == "-0" ? juce::String ("0") : text;
}
} // namespace

juce::String pathData (const juce::Path& path)
{
    juce::String d;
    juce::Path::Iterator it (path);
    auto point = [&d] (float x, float y) { d << number (x) << ' ' << number (y) << ' '; };
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: d << 'M'; point (it.x1, it.y1); break;
            case juce::Path::Iterator::lineTo:          d << 'L'; point (it.x1, it.y1); break;
            // Control points come before the end point, in both JUCE's iterator and SVG.
            case juce::Path::Iterator::quadraticTo:     d << 'Q'; point (it.x1, it.y1); point (it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo:         d << 'C'; point (it.x1, it.y1); point (it.x2, it.y2); point (it.x3, it.y3); break;
            case juce::Path::Iterator::closePath:       d << "Z "; break;
            default: break;
        }
    }
    return d.trimEnd();
}

juce::String svgDocument (int viewWidth, int viewHeight, const std::vector<SvgLayer>& layers)
{
    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << viewWidth << ' ' << viewHeight
        << "\" width=\"" << viewWidth << "\" height=\"" << viewHeight << "\">\n";
    // Later layers paint over earlier ones, so their order matters; alpha is dropped from the
    // fill.
    for (const auto& layer : layers)
        svg << "  <path fill=\"#" << layer.fill.toDisplayString (false).toLowerCase()
            << "\" fill-rule=\"nonzero\" d=\"" << pathData (layer.path) << "\"/>\n";
    svg << "</svg>\n";
    return svg;
}
} // namespace klangmor::skingen
