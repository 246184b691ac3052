// Wakes the toolkit's wait when SIGINT or SIGTERM arrives. SDL turns these
// signals into SDL_QUIT, but only at the next pump, and a loop that sleeps
// does not pump; so a handler chained to SDL's writes one byte into a pipe
// whose read end the toolkit watches. Nothing else happens in the handler.
#pragma once

class QuitSignalPipe {
public:
    // Chains to the handler SDL installed; where a signal has none (SDL left
    // it alone), the signal keeps its default action and wakes nothing.
    QuitSignalPipe();
    // Gives the signals back to the handlers found, then closes the pipe.
    ~QuitSignalPipe();
    QuitSignalPipe(const QuitSignalPipe&) = delete;
    QuitSignalPipe& operator=(const QuitSignalPipe&) = delete;

    // -1 when the pipe could not be made (the reason is logged).
    int readEnd() const { return readEnd_; }

    // The same wake-up from the program itself.
    void poke() const;
    // Empties the pipe; the wake-ups it held are all answered by one pass.
    void drain() const;

    // For a process that ends without unwinding: the handlers found are put
    // back, so a late signal acts as SDL (or the default) would.
    static void restoreHandlers();

private:
    int readEnd_ = -1;
};
