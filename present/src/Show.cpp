// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/present/Show.h"

#include "ShowInputs.h"
#include "marquelle/present/Sequencer.h"

#include <filesystem>

namespace marquelle::present {

namespace {

// Copies the options into the shared state. An empty names folder falls back to the folder that
// holds the presentation file, so "shows/demo" gives "shows", and a bare file name gives an empty
// folder.
void takeOptions(PresenterState& state, const ShowOptions& options) {
    state.presentation.fileName = options.file;
    state.namesFolder = options.namesFolder.empty()
                            ? std::filesystem::path(options.file).parent_path().string()
                            : options.namesFolder;
    state.startSlide.store(options.startSlide);
    state.cycleMode.store(options.cycleMode);
    state.passLimit = options.passLimit;
}

} // namespace

// Order matters here. The inputs exist before the window because the window procedure calls into
// them. The sequencer starts only after the window is created, so a failed create returns NoWindow
// with no thread running.
ShowEnd runShow(const ShowOptions& options, const ShowServices& services) {
    PresenterState state(services);
    takeOptions(state, options);
    ShowInputs inputs(state, options.pressAfterMs);
    {
        // The window thread takes part in the show: time must not move while it handles input.
        platform::ClockParticipant windowThread(services.clock);
        const bool created = services.window.create(
            [&inputs](const platform::Message& message) { return inputs.procedure(message); });
        if (!created) {
            return ShowEnd::NoWindow;
        }
        state.threads.start("SequencerThread", [&state] { SequencerThread(state); });
        inputs.schedule(options.inputs);
        services.window.runMessageLoop();
    }
    // "Closed" means the message loop ended neither by a posted quit nor by a clock deadlock.
    const bool closed = !state.quitPosted.load() && !services.clock.deadlocked();
    if (closed && options.windowClosed) {
        options.windowClosed();
    }
    // The gate is shut before joining, so a scheduled press that fires during or after the join
    // posts nothing to the finished window.
    inputs.close();
    state.threads.joinAll();
    // A deadlock outranks both a closed window and an unreadable presentation when the outcome is
    // chosen.
    if (services.clock.deadlocked()) {
        return ShowEnd::Deadlocked;
    }
    if (closed) {
        return ShowEnd::WindowClosed;
    }
    return state.presentationUnreadable.load() ? ShowEnd::Unreadable : ShowEnd::Finished;
}

} // namespace marquelle::present
