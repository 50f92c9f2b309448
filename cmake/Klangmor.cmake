# Shared build settings for every Klangmor target.

set(KLANGMOR_JUCE_DEFINES
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Every source of dsp/, processor/, toolkit/, editor/ and news/, and of the files/ folder below
# the processor and the toolkit, goes into the one shared library; new files are picked up
# without touching the build.
file(GLOB_RECURSE KLANGMOR_CORE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/files/*.cpp
    ${CMAKE_SOURCE_DIR}/dsp/*.cpp
    ${CMAKE_SOURCE_DIR}/processor/*.cpp
    ${CMAKE_SOURCE_DIR}/toolkit/*.cpp
    ${CMAKE_SOURCE_DIR}/editor/*.cpp
    ${CMAKE_SOURCE_DIR}/news/*.cpp)
file(GLOB_RECURSE KLANGMOR_CORE_HEADERS CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/files/*.h
    ${CMAKE_SOURCE_DIR}/dsp/*.h
    ${CMAKE_SOURCE_DIR}/processor/*.h
    ${CMAKE_SOURCE_DIR}/toolkit/*.h
    ${CMAKE_SOURCE_DIR}/editor/*.h
    ${CMAKE_SOURCE_DIR}/news/*.h)

set(KLANGMOR_JUCE_MODULES
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_dsp
    juce::juce_gui_extra
    juce::juce_opengl)

# The include folders and definitions of the shared library, for test and benchmark programs that
# link it without compiling JUCE a second time.
function(klangmor_use_core target)
    target_link_libraries(${target} PRIVATE Klangmor)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Klangmor,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Klangmor,COMPILE_DEFINITIONS>)
endfunction()
