#pragma once

#include <juce_core/juce_core.h>

// One file found while walking dropped or chosen paths.
struct FileEntry
{
    juce::String name; // file name with extension
    juce::String type; // the type name of the audio format that reads it
    juce::String path; // full path
};

// One row a bulk add stored: a new row, or a known one made present again with its rating.
struct AddedFile
{
    int id = 0;
    juce::String type;
    double rating = 0.0;
};
