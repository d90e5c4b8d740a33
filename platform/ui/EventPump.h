#pragma once
// Long work runs on the user-interface thread. Between its rows it lets the event loop run
// once, so that labels repaint, progress bars move and timers fire.

// Processes the events that are pending now, once, and returns. Does nothing in a process
// without an event dispatcher (no application object).
void ProcessMessages();
