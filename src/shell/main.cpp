// Start-up: the application, its one window, and the message loop.
#include "Unit7.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try {
        Application().Initialize();
        Application().MainFormOnTaskBar = true;
        TForm7 form;
        Application().SetMainWindow(form.Handle());
        form.Show();
        return Application().Run();
    } catch (...) {
        Application().HandleException();
        return 1;
    }
}
