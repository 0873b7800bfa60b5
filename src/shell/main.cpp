// Start-up: the application, its one window, and the message loop.
#include "Unit7.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try {
        Application().Initialize();
        Application().MainFormOnTaskBar = true;
        TForm7 form;
        // Null when the window was closed while start-up still showed a
        // message: the loop then ends at once, and so does the program.
        Application().SetMainWindow(form.Handle());
        form.Show();
        return Application().Run();
    } catch (...) {
        Application().HandleException();
        return 1;
    }
}
