#include "processor/IRCatalogue.h"

#include "files/EmbeddedFiles.h"

namespace IRCatalogue
{
namespace
{
// One catalogue row, as the model menus and the loaders see it. The impulse responses and
// pictures are made by the build (tools/irgen) from resources/models.csv and
// resources/pictures.csv and embedded under these file names.
struct ModelRow
{
    const char* name;
    const char* category;
    float gain;
    const char* impulseFile;
    const char* pictureFile;
};

const char* const speakerCategoryNames[] = { "Cabinets", "Devices", "Phones", "Radios", "Klangmor", "Toys" };
const char* const micCategoryNames[] = { "Condensers", "Dynamics", "Misc", "Phones", "Ribbons" };

// The loudspeaker models in catalogue order; the level trims keep the models at a similar
// loudness after the engine's energy normalisation.
const ModelRow speakerRows[] = {
    { "Davori",                  "Cabinets",   1.0f,   "KLM_Davoli.wav",                      "PIC_Davori.png" },
    { "Farfiza",                 "Cabinets",   1.0f,   "KLM_Farfisa.wav",                     "PIC_Farfiza.png" },
    { "Marsha",                  "Cabinets",   1.0f,   "KLM_Marshall.wav",                    "PIC_Marsha.png" },
    { "Meza",                    "Cabinets",   1.0f,   "KLM_Mesa.wav",                        "PIC_Meza.png" },
    { "Twin",                    "Cabinets",   1.3f,   "KLM_Twin.wav",                        "PIC_Twin.png" },
    { "Boombox",                 "Devices",    1.2f,   "KLM_Boombox.wav",                     "PIC_Boombox.png" },
    { "Electronic Organ",        "Devices",    0.4f,   "KLM_Organ.wav",                       "PIC_ElectronicOrgan.png" },
    { "Intercom",                "Devices",    1.0f,   "KLM_Intercom.wav",                    "PIC_Intercom.png" },
    { "PA Horn",                 "Devices",    1.0f,   "KLM_PA_Horn.wav",                     "PIC_PAHorn.png" },
    { "Megaphone 1",             "Devices",    1.0f,   "KLM_Megaphone1.wav",                  "PIC_Megaphone1.png" },
    { "Megaphone 2",             "Devices",    1.0f,   "KLM_Megaphone2.wav",                  "PIC_Megaphone2.png" },
    { "Microcassette Recorder",  "Devices",    1.5f,   "KLM_MicroCassette.wav",               "PIC_MicrocassetteRecorder.png" },
    { "Tape Player C1",          "Devices",    1.0f,   "KLM_LibraryOfCongress_C1.wav",        "PIC_TapePlayerC1.png" },
    { "Tape Recorder 1",         "Devices",    1.1f,   "KLM_Tape Recorder (vintage).wav",     "PIC_TapeRecorder1.png" },
    { "Tape Recorder 2",         "Devices",    1.0f,   "KLM_Tape Recorder (modern).wav",      "PIC_TapeRecorder2.png" },
    { "TV 1",                    "Devices",    0.6f,   "KLM_TV.wav",                          "PIC_TV1.png" },
    { "Walkman",                 "Devices",    1.0f,   "KLM_Walkman.wav",                     "PIC_Walkman.png" },
    { "Wurlitzer",               "Devices",    0.69f,  "KLM_Wurly.wav",                       "PIC_Wurlitzer.png" },
    { "Earbuds",                 "Phones",     1.0f,   "KLM_Earbuds.wav",                     "PIC_Earbuds.png" },
    { "Smartphone 1",            "Phones",     1.0f,   "KLM_Smartphone.wav",                  "PIC_Smartphone1.png" },
    { "Smartphone 2",            "Phones",     1.0f,   "KLM_Smartphone2.wav",                 "PIC_Smartphone2.png" },
    { "Tablet",                  "Phones",     1.0f,   "KLM_Tablet.wav",                      "PIC_Tablet.png" },
    { "Telephone 1960",          "Phones",     1.0f,   "KLM_Telephone (speaker).wav",         "PIC_Telephone1960.png" },
    { "Telephone 1970",          "Phones",     0.9f,   "KLM_Telephone2 (speaker).wav",        "PIC_Telephone1970.png" },
    { "Telephone Cheap",         "Phones",     0.9f,   "KLM_Cornetta.wav",                    "PIC_TelephoneCheap.png" },
    { "Telephone Dialler",       "Phones",     2.0f,   "KLM_TelephoneDialler.wav",            "PIC_TelephoneDialler.png" },
    { "Model One",               "Radios",     1.75f,  "KLM_Tivoli.wav",                      "PIC_ModelOne.png" },
    { "Radio 1",                 "Radios",     0.55f,  "KLM_Radio_1.wav",                     "PIC_Radio1.png" },
    { "Radio 2",                 "Radios",     1.0f,   "KLM_Radio_2.wav",                     "PIC_Radio2.png" },
    { "Radio 3",                 "Radios",     1.0f,   "KLM_Radio_3.wav",                     "PIC_Radio3.png" },
    { "Radio 4",                 "Radios",     1.52f,  "KLM_Radiolina.wav",                   "PIC_Radio4.png" },
    { "Telefunken",              "Radios",     1.5f,   "KLM_Telefunken.wav",                  "PIC_Telefunken.png" },
    { "Bluetooth Speaker 1",     "Klangmor",   1.0f,   "KLM_Bluetooth Speaker.wav",           "PIC_BluetoothSpeaker1.png" },
    { "Bluetooth Speaker 2",     "Klangmor",   1.0f,   "KLM_Bluetooth Speaker 2.wav",         "PIC_BluetoothSpeaker2.png" },
    { "Geloso 1",                "Klangmor",   1.5f,   "KLM_GelosoBig.wav",                   "PIC_Geloso1.png" },
    { "Geloso 2",                "Klangmor",   1.3f,   "KLM_GelosoSmall.wav",                 "PIC_Geloso2.png" },
    { "Piezo 1",                 "Klangmor",   1.0f,   "KLM_Piezo 1.wav",                     "PIC_Piezo.png" },
    { "Piezo 2",                 "Klangmor",   1.15f,  "KLM_Piezo 2.wav",                     "PIC_Piezo.png" },
    { "Piezo 3",                 "Klangmor",   1.4f,   "KLM_Piezo 3.wav",                     "PIC_Piezo.png" },
    { "Speaker (tiny)",          "Klangmor",   1.3f,   "KLM_Speaker (tiny).wav",              "PIC_SpeakerTiny.png" },
    { "Speaker (small)",         "Klangmor",   1.0f,   "KLM_Speaker (small).wav",             "PIC_SpeakerSmall.png" },
    { "Speaker (medium)",        "Klangmor",   1.0f,   "KLM_Speaker (medium).wav",            "PIC_SpeakerMedium.png" },
    { "Speaker (broken)",        "Klangmor",   1.0f,   "KLM_Speaker (broken).wav",            "PIC_SpeakerBroken.png" },
    { "Speaker (cube)",          "Klangmor",   1.0f,   "KLM_Speaker (box).wav",               "PIC_SpeakerCube.png" },
    { "Speaker (oval)",          "Klangmor",   0.98f,  "KLM_Oval.wav",                        "PIC_SpeakerOval.png" },
    { "Gameboy",                 "Toys",       1.2f,   "KLM_GameBoy.wav",                     "PIC_Gameboy.png" },
    { "Speak and Spell",         "Toys",       1.0f,   "KLM_Speak and Spell.wav",             "PIC_SpeakAndSpell.png" },
    { "SX150",                   "Toys",       1.1f,   "KLM_SX-150.wav",                      "PIC_SX150.png" },
    { "Toy Keyboard",            "Toys",       1.0f,   "KLM_Toy Keyabord.wav",                "PIC_ToyKeyboard.png" },
    { "Toy Recorder",            "Toys",       1.25f,  "KLM_Toy Recorder.wav",                "PIC_ToyRecorder.png" },
    { "Computer II",             "Devices",    1.0f,   "KLM_AppleII.wav",                     "PIC_ComputerII.png" },
    { "TV 2",                    "Devices",    0.9f,   "KLM_BlackTrinitron.wav",              "PIC_TV2.png" },
    { "Retro Portable",          "Devices",    0.9f,   "KLM_MacPortable.wav",                 "PIC_RetroPortable.png" },
    { "VL Tone",                 "Toys",       1.0f,   "KLM_VLTone.wav",                      "PIC_VLTone.png" },
    { "Computer ZX",             "Devices",    1.1f,   "KLM_ZXSpectrum.wav",                  "PIC_ComputerZX.png" },
    { "Card Reader",             "Devices",    1.1f,   "KLM_Califone.wav",                    "PIC_CardReader.png" },
    { "Piezo 4",                 "Klangmor",   1.0f,   "KLM_Piezo 4.wav",                     "PIC_Piezo4.png" },
    { "Soviet Dark",             "Radios",     1.22f,  "KLM_SovietDark.wav",                  "PIC_SovietDark.png" },
    { "Soviet Hexagon",          "Radios",     1.22f,  "KLM_SovietHexagon.wav",               "PIC_SovietHexagon.png" },
    { "Soviet Orange",           "Radios",     1.22f,  "KLM_SovietOrange.wav",                "PIC_SovietOrange.png" },
    { "Soviet Yellow",           "Radios",     1.22f,  "KLM_SovietYellow.wav",                "PIC_SovietYellow.png" },
    { "Synthi",                  "Devices",    1.1f,   "KLM_Synthi.wav",                      "PIC_Synthi.png" },
};

// The microphone models in catalogue order. The last two are filed under "Condenser" (singular);
// the model menus list them with the condensers by their own fixed lists.
const ModelRow micRows[] = {
    { "S-25",                    "Condensers", 1.0f,   "MIC_S-25.wav",                        "PIC_S25.png" },
    { "SE",                      "Condensers", 1.0f,   "MIC_sE.wav",                          "PIC_SE.png" },
    { "Toy Mic 1",               "Condensers", 1.0f,   "MIC_Toy_Recorder.wav",                "PIC_ToyMic1.png" },
    { "Toy Mic 2",               "Condensers", 1.0f,   "MIC_Toy_Recorder2.wav",               "PIC_ToyMic2.png" },
    { "CB Radio",                "Dynamics",   1.0f,   "MIC_CB Radio.wav",                    "PIC_CBRadio.png" },
    { "Dynamics Instrument",     "Dynamics",   0.88f,  "MIC_Dynamic 1.wav",                   "PIC_DynamicsInstrument.png" },
    { "Dynamics Vocal",          "Dynamics",   1.0f,   "MIC_Dynamic 2.wav",                   "PIC_DynamicsVocal.png" },
    { "EV RE20",                 "Dynamics",   1.0f,   "MIC_EV_RE20.wav",                     "PIC_EVRE20.png" },
    { "GDM 15",                  "Dynamics",   0.99f,  "MIC_GDM_15.wav",                      "PIC_GDM15.png" },
    { "LOMO 52A-5M",             "Dynamics",   1.0f,   "MIC_Lomo52A5M.wav",                   "PIC_LOMO52A5M.png" },
    { "S 510C",                  "Dynamics",   1.0f,   "MIC_S510C.wav",                       "PIC_S510C.png" },
    { "Talk-back",               "Dynamics",   1.0f,   "MIC_Talkback.wav",                    "PIC_Talkback.png" },
    { "Piezo 1",                 "Misc",       1.0f,   "MIC_Piezo 1.wav",                     "PIC_Piezo.png" },
    { "Piezo 2",                 "Misc",       1.0f,   "MIC_Piezo 2.wav",                     "PIC_Piezo.png" },
    { "Piezo 3",                 "Misc",       1.4f,   "MIC_Piezo 3.wav",                     "PIC_Piezo.png" },
    { "Inductor",                "Misc",       1.5f,   "MIC_Inductor.wav",                    "PIC_Inductor.png" },
    { "Subkick",                 "Misc",       0.65f,  "MIC_Sub.wav",                         "PIC_Subkick.png" },
    { "Earbuds",                 "Phones",     1.0f,   "MIC_Earbuds.wav",                     "PIC_Earbuds.png" },
    { "Smartphone 1",            "Phones",     0.9f,   "MIC_Smartphone1.wav",                 "PIC_Smartphone1.png" },
    { "Smartphone 2",            "Phones",     0.9f,   "MIC_Smartphone2.wav",                 "PIC_Smartphone2.png" },
    { "Telephone 1960",          "Phones",     1.0f,   "MIC_Telephone.wav",                   "PIC_Telephone1960.png" },
    { "Telephone 1970",          "Phones",     1.0f,   "MIC_Telephone2.wav",                  "PIC_Telephone1970.png" },
    { "Amperite RA",             "Ribbons",    1.0f,   "MIC_Amperite_RA.wav",                 "PIC_Amperite.png" },
    { "BM2",                     "Ribbons",    1.0f,   "MIC_BO_BM2.wav",                      "PIC_BM2.png" },
    { "DoReMi 351",              "Ribbons",    1.0f,   "MIC_Doremi_.wav",                     "PIC_DoReMi351.png" },
    { "EMI / HMV",               "Ribbons",    1.0f,   "MIC_EMI_Ribbon.wav",                  "PIC_EMIHMV.png" },
    { "Framez",                  "Ribbons",    1.0f,   "MIC_Framez.wav",                      "PIC_Framez.png" },
    { "GK Type 1492",            "Ribbons",    1.0f,   "MIC_GaumontKalee.wav",                "PIC_GK1492.png" },
    { "M260",                    "Ribbons",    1.0f,   "MIC_Beyer_M260.wav",                  "PIC_M260.png" },
    { "M500",                    "Ribbons",    1.0f,   "MIC_BeyerM500Stock.wav",              "PIC_M500.png" },
    { "Marconi Type B",          "Ribbons",    1.0f,   "MIC_BBCmarconi_B.wav",                "PIC_MarconiB.png" },
    { "Type G",                  "Ribbons",    1.0f,   "MIC_TypeG.wav",                       "PIC_TypeG.png" },
    { "Card Reader",             "Condensers", 1.0f,   "MIC_Califone.wav",                    "PIC_CardReader.png" },
    { "Sound Level Meter",       "Condensers", 1.0f,   "MIC_DAWE.wav",                        "PIC_SoundLevelMeter.png" },
    { "T28",                     "Dynamics",   1.085f, "MIC_GelosoT28.wav",                   "PIC_T28.png" },
    { "GDM 12",                  "Dynamics",   1.07f,  "MIC_GDM_12.wav",                      "PIC_GDM12.png" },
    { "MD405",                   "Dynamics",   1.1f,   "MIC_MD405.wav",                       "PIC_MD405.png" },
    { "MD421 M",                 "Dynamics",   1.07f,  "MIC_MD421_M.wav",                     "PIC_MD421.png" },
    { "MD421 S",                 "Dynamics",   1.085f, "MIC_MD421_S.wav",                     "PIC_MD421.png" },
    { "Piezo 4",                 "Misc",       1.05f,  "MIC_Piezo 4.wav",                     "PIC_Piezo4.png" },
    { "Shotgun",                 "Condenser",  1.05f,  "MIC_Boom.wav",                        "PIC_Shotgun.png" },
    { "Lavalier",                "Condenser",  0.98f,  "MIC_Lav.wav",                         "PIC_Lavalier.png" },
};

static_assert (std::size (speakerRows) == speakerModelCount);
static_assert (std::size (micRows) == micModelCount);

template <size_t N>
void fillCatalogue (const ModelRow (&rows)[N], const char* const* categoryNames, size_t categoryCount,
                    juce::Array<IREntry>& models, juce::StringArray& categories, ModelPictureCache& pictures)
{
    models.clearQuick();
    categories.clearQuick();
    for (size_t i = 0; i < categoryCount; ++i)
        categories.add (categoryNames[i]);

    models.ensureStorageAllocated ((int) N);
    for (size_t i = 0; i < N; ++i)
    {
        const auto& row = rows[i];
        const auto wav = findEmbeddedFile (row.impulseFile);
        IREntry e;
        e.name = row.name;
        e.gain = row.gain;
        e.irData = wav.data;
        e.irSize = wav.size;
        e.pictureFile = row.pictureFile;
        e.pictures = &pictures;
        e.category = row.category;
        e.number = (int) i + 1;
        models.add (std::move (e));
    }
}

template <size_t N>
juce::StringArray namesOf (const ModelRow (&rows)[N])
{
    juce::StringArray names;
    for (auto& row : rows)
        names.add (row.name);
    return names;
}

template <size_t N>
juce::String column (const ModelRow (&rows)[N], int index, const char* ModelRow::*field)
{
    return juce::isPositiveAndBelow (index, (int) N) ? juce::String (rows[index].*field) : juce::String();
}

} // namespace

} // namespace IRCatalogue

juce::Image IREntry::getPicture() const
{
    return pictures != nullptr ? pictures->get (pictureFile) : juce::Image();
}

namespace IRCatalogue
{
juce::Image ModelPictureCache::get (const juce::String& pictureFile)
{
    const juce::ScopedLock sl (lock);

    for (auto& p : pictures)
        if (p.file == pictureFile)
            return p.image;

    juce::Image image;
    const auto file = findEmbeddedFile (pictureFile);
    if (file.data != nullptr)
        image = decoded.makePicture (file.data, (size_t) file.size);
    pictures.push_back ({ pictureFile, image });
    return image;
}

int ModelPictureCache::getRequestedCount() const
{
    const juce::ScopedLock sl (lock);
    return (int) pictures.size();
}

void fillSpeakerCatalogue (juce::Array<IREntry>& models, juce::StringArray& categories, ModelPictureCache& pictures)
{
    fillCatalogue (speakerRows, speakerCategoryNames, std::size (speakerCategoryNames), models, categories, pictures);
}

void fillMicCatalogue (juce::Array<IREntry>& models, juce::StringArray& categories, ModelPictureCache& pictures)
{
    fillCatalogue (micRows, micCategoryNames, std::size (micCategoryNames), models, categories, pictures);
}

juce::StringArray makeTypeChoices (const juce::StringArray& names, int paddedLength)
{
    auto choices = names;
    while (choices.size() < paddedLength - 1)
        choices.add ("none");
    choices.add ("none");
    return choices;
}

juce::StringArray speakerTypeChoices() { return makeTypeChoices (namesOf (speakerRows), speakerChoiceCount); }
juce::StringArray micTypeChoices() { return makeTypeChoices (namesOf (micRows), micChoiceCount); }

juce::String speakerImpulseFile (int index) { return column (speakerRows, index, &ModelRow::impulseFile); }
juce::String micImpulseFile (int index) { return column (micRows, index, &ModelRow::impulseFile); }
juce::String speakerPictureFile (int index) { return column (speakerRows, index, &ModelRow::pictureFile); }
juce::String micPictureFile (int index) { return column (micRows, index, &ModelRow::pictureFile); }
} // namespace IRCatalogue
