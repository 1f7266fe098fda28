# Adds the license to the LV2 description that JUCE's helper wrote: the wrapper has no setting
# for it. Run as: cmake -DTTL=dsp.ttl -DNAME=Corvane -DLICENSE=uri -P AddLv2License.cmake
file(READ "${TTL}" text)
if(text MATCHES "doap:license")
    return()
endif()

set(nameLine "\tdoap:name \"${NAME}\" ;\n")
string(REPLACE "${nameLine}" "${nameLine}\tdoap:license <${LICENSE}> ;\n" edited "${text}")
if(edited STREQUAL text)
    message(FATAL_ERROR "${TTL} has no doap:name line for ${NAME}; the license was not added")
endif()
file(WRITE "${TTL}" "${edited}")
