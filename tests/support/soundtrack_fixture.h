// A test that hears the real demo: a sound server of the test's own records
// what the demo plays.
#pragma once

#include "tests/support/demo_fixture.h"
#include "tests/support/sound_match.h"
#include "tests/support/sound_server.h"

#include <X11/keysym.h>

#include <algorithm>
#include <optional>

// The test's own sound server, recording what the sink plays from before the
// demo starts.
struct SoundtrackTest : DemoTest {
    SoundServer server;
    Recording recording;
    // the OpenAL Soft backend that reaches the server: PulseAudio's own on
    // Linux; a Windows build under Wine plays through WASAPI, "mmdevapi" to OpenAL Soft
    std::string openALDriver = "pulse";

    void SetUp() override
    {
        DemoTest::SetUp();
        server = startSoundServer();
        recording = startRecording(server, folder + "/recording.raw");
    }

    void TearDown() override
    {
        DemoTest::TearDown();
        stopRecording(recording);
        stopSoundServer(server);
    }

    // The demo playing to the test's sound server, once the sponge shows.
    Window launchOnServer()
    {
        return waitForSponge(launchWithAudio(faithfulAudioConfig(), server.address));
    }

    // OpenAL Soft plays to the server as it is, with nothing added: no dither,
    // no limiter, no headphone filters. Other audio libraries ignore this.
    std::string faithfulAudioConfig()
    {
        const std::string config = folder + "/faithful-alsoft.conf";
        writeFile(config, "[general]\n"
                          "drivers = " + openALDriver + "\n"
                          "channels = stereo\n"
                          "sample-type = int16\n"
                          "frequency = 44100\n"
                          "hrtf = false\n"
                          "dither = false\n"
                          "output-limiter = false\n");
        return config;
    }

    // Runs the demo until `seconds` have been recorded from its first sound on,
    // then ends it with Escape. What it played up to then, from two seconds
    // before that sound: a piece may open with a rest.
    void playAndRecord(double seconds, Samples& played)
    {
        ASSERT_NE(launchOnServer(), Window(None));
        const std::optional<Samples> heard = recordFromFirstSound(recording, seconds, 30.0);
        ASSERT_TRUE(heard.has_value()) << "nothing was heard, or too little";
        tapKey(x, XK_Escape);
        ASSERT_NO_FATAL_FAILURE(expectExitsWithZero(30.0));
        played = *heard;
    }
};
