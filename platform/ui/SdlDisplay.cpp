// The desktop display: an SDL2 window showing the screen image scaled, with the mouse as taps
// and the PC keyboard as the keypad, or as a desktop program's keyboard and mouse.

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Display.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Images.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui {

namespace {

UINT KeyFromSdl(SDL_Keycode key, bool desktopInput) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_MENU;
    // The right Alt is AltGr on many keyboards: a desktop program takes what it types as text.
    case SDLK_RALT: return desktopInput ? 0 : VK_MENU;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_0: return VK_NUMPAD0;
    default: return 0;
  }
}

// SDL's cursor for one of the system's (an unknown one is the arrow).
SDL_SystemCursor SystemCursor(HCURSOR cursor) {
  const auto id = reinterpret_cast<std::uintptr_t>(cursor);
  auto is = [id](LPCWSTR name) { return id == reinterpret_cast<std::uintptr_t>(name); };
  if (is(IDC_WAIT)) return SDL_SYSTEM_CURSOR_WAIT;
  if (is(IDC_APPSTARTING)) return SDL_SYSTEM_CURSOR_WAITARROW;
  if (is(IDC_IBEAM)) return SDL_SYSTEM_CURSOR_IBEAM;
  if (is(IDC_CROSS)) return SDL_SYSTEM_CURSOR_CROSSHAIR;
  if (is(IDC_SIZEWE)) return SDL_SYSTEM_CURSOR_SIZEWE;
  if (is(IDC_SIZENS)) return SDL_SYSTEM_CURSOR_SIZENS;
  if (is(IDC_SIZENWSE)) return SDL_SYSTEM_CURSOR_SIZENWSE;
  if (is(IDC_SIZENESW)) return SDL_SYSTEM_CURSOR_SIZENESW;
  if (is(IDC_SIZEALL)) return SDL_SYSTEM_CURSOR_SIZEALL;
  if (is(IDC_NO)) return SDL_SYSTEM_CURSOR_NO;
  if (is(IDC_HAND)) return SDL_SYSTEM_CURSOR_HAND;
  return SDL_SYSTEM_CURSOR_ARROW;
}

class SdlDisplay final : public Display {
 public:
  SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, int scale, bool desktopInput)
      : m_window(window), m_renderer(renderer), m_texture(texture), m_scale(scale), m_desktopInput(desktopInput) {
    if (m_desktopInput) SDL_StartTextInput();
    else SDL_StopTextInput();
    // Copied text reaches the desktop's clipboard too, for pasting into other programs.
    SetDesktopClipboard([](const char* utf8) { SDL_SetClipboardText(utf8); });
    Place(true);
  }
  ~SdlDisplay() override {
    SetDesktopClipboard(nullptr);
    if (CurrentDisplay() == this) SetDisplay(nullptr);
    for (SDL_Cursor* c : m_system)
      if (c) SDL_FreeCursor(c);
    if (m_custom) SDL_FreeCursor(m_custom);
    SDL_DestroyTexture(m_texture);
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Present() override {
    if (m_desktopInput) ShowActiveTitle();
    std::uint64_t generation = ScreenGeneration();
    if (generation == m_shown) return;
    m_shown = generation;
    int stride = 0;
    const std::uint32_t* pixels = ScreenPixels(&stride);
    SDL_UpdateTexture(m_texture, nullptr, pixels, stride * 4);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
  }

  void WaitForInput(HANDLE wake, DWORD timeoutMs) override {
    // The desktop's events, its clipboard requests among them, are served between script steps too.
    for (SDL_Event e; SDL_PollEvent(&e);) Feed(e);
    if (script().FeedNext()) return;
    // SDL delivers its events on this thread, so wait in short steps and feed them.
    const DWORD start = GetTickCount();
    for (;;) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) Feed(e);
      Present();
      DWORD elapsed = GetTickCount() - start;
      if (timeoutMs != INFINITE && elapsed >= timeoutMs) return;
      if (script().running() && script().PauseLeftMs() == 0) return;  // a script's wait is over
      DWORD step = timeoutMs == INFINITE ? 10 : std::min<DWORD>(10, timeoutMs - elapsed);
      if (WaitForSingleObject(wake, step) == WAIT_OBJECT_0) return;
    }
  }

  // The system's cursors by their LoadCursor numbers; any other cursor (an icon, such as the
  // pictures a drag shows) as a colour cursor of its pixels.
  void CursorChanged(HCURSOR cursor) override {
    CursorPicture picture;
    if (GetCursorPicture(cursor, picture) && picture.width > 0 && picture.height > 0) {
      m_asked = DesktopShown::Cursor{-1, picture.width, picture.height, picture.hotX, picture.hotY};
      SDL_Cursor* shown = nullptr;
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.argb.data(), picture.width, picture.height, 32,
                                                                picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (surface) {
        shown = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
        SDL_FreeSurface(surface);
      }
      if (shown) {
        SDL_SetCursor(shown);
        if (m_custom) SDL_FreeCursor(m_custom);
        m_custom = shown;
        return;
      }
      ShowSystemCursor(SDL_SYSTEM_CURSOR_ARROW);  // a desktop without colour cursors
      return;
    }
    const SDL_SystemCursor kind = SystemCursor(cursor);
    m_asked = DesktopShown::Cursor{kind, 0, 0, 0, 0};
    ShowSystemCursor(kind);
  }

  void Shown(DesktopShown& shown) const {
    shown.title = SDL_GetWindowTitle(m_window);
    shown.cursor = m_asked;
  }

 private:
  void ShowSystemCursor(SDL_SystemCursor kind) {
    SDL_Cursor*& c = m_system[kind];
    if (!c) c = SDL_CreateSystemCursor(kind);
    if (c) SDL_SetCursor(c);
    if (c && m_custom) {
      SDL_FreeCursor(m_custom);
      m_custom = nullptr;
    }
  }

  void Feed(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: PostQuitMessage(0); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (UINT vk = KeyFromSdl(e.key.keysym.sym, m_desktopInput)) {
          const bool down = e.type == SDL_KEYDOWN;
          if (vk == VK_MENU) m_altHeld = down;
          if (vk == VK_LCONTROL || vk == VK_RCONTROL) m_controlHeld = down;
          if (vk == VK_LSHIFT || vk == VK_RSHIFT) InjectKey(VK_SHIFT, down);
          else if (vk == VK_LCONTROL || vk == VK_RCONTROL) InjectKey(VK_CONTROL, down);
          // A key the desktop lets go as it takes the keyboard away (its focus loss follows).
          if (!down && FocusLostNext()) InjectKeyTakenAway(vk);
          // With the desktop's text input the keys only move and command; the text comes below.
          else if (m_desktopInput) InjectKeyWithoutText(vk, down);
          else InjectKey(vk, down);
        }
        break;
      case SDL_TEXTINPUT:
        // What Alt held without Ctrl types is a system key's (a menu's letter), not text.
        if (m_desktopInput && !(m_altHeld && !m_controlHeld))
          for (char16_t c : Utf8ToUtf16(e.text.text)) InjectChar(c);
        break;
      case SDL_MOUSEWHEEL:
        if (m_desktopInput) {
          int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
          x = e.wheel.mouseX;  // where the pointer was when the wheel turned
          y = e.wheel.mouseY;
#else
          SDL_GetMouseState(&x, &y);
#endif
          const int turn = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
          if (turn != 0) InjectMouseWheel(turn * WHEEL_DELTA, Unscaled(x), Unscaled(y));
        }
        break;
      // The left and right buttons only: the kernel knows no others (a middle press is no click).
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
          InjectMouseButton(e.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right : MouseButton::Left,
                            e.type == SDL_MOUSEBUTTONDOWN, Unscaled(e.button.x), Unscaled(e.button.y));
        break;
      // While a button is held the pointer is followed off the window too (a drag to another
      // program's window).
      case SDL_MOUSEMOTION: InjectMouseMove(Unscaled(e.motion.x), Unscaled(e.motion.y)); break;
      // The files of one drop come between its begin and complete events, each on its own.
      case SDL_DROPBEGIN: m_dropping = true; break;
      case SDL_DROPFILE:
        if (e.drop.file) {
          m_dropped.emplace_back(e.drop.file);
          SDL_free(e.drop.file);
        }
        if (!m_dropping) DropFiles();
        break;
      case SDL_DROPCOMPLETE:
        m_dropping = false;
        DropFiles();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          m_shown = 0;
          Present();
        } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
          Place(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          Place(true);
          // The desktop's Caps, Num and Scroll Lock as they are when the window gets the keyboard.
          TakeLockStates(SDL_GetModState());
        }
        break;
      default: break;
    }
  }

  // Whether SDL's queue holds the window's loss of the keyboard: SDL lets every held key go first.
  static bool FocusLostNext() {
    SDL_Event waiting[16];
    const int count = SDL_PeepEvents(waiting, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
      if (waiting[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST) return true;
    return false;
  }

  // The window's title: the active window's text, whenever it changes.
  void ShowActiveTitle() {
    HWND active = GetActiveWindow();
    if (!active) return;
    const int length = GetWindowTextLength(active);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowText(active, text.data(), length + 1)));
    if (text.empty() || text == m_title) return;
    m_title = text;
    SDL_SetWindowTitle(m_window, Utf16ToUtf8(m_title).c_str());
  }

  // The lock keys' toggled states from the desktop's modifier state.
  static void TakeLockStates(SDL_Keymod mods) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    const std::pair<UINT, int> locks[] = {{VK_CAPITAL, KMOD_CAPS}, {VK_NUMLOCK, KMOD_NUM}, {VK_SCROLL, KMOD_SCROLL}};
    for (const auto& [key, mod] : locks)
      state[key] = static_cast<BYTE>((state[key] & ~0x01) | ((mods & mod) ? 0x01 : 0));
    SetKeyboardState(state);
  }

  // The files dropped, at the pointer.
  void DropFiles() {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (!m_dropped.empty()) InjectDropFiles(x / m_scale, y / m_scale, m_dropped);
    m_dropped.clear();
  }

  // Off the window the pointer lies below or left of it too.
  int Unscaled(int windowPixel) const {
    return windowPixel >= 0 ? windowPixel / m_scale : -((-windowPixel + m_scale - 1) / m_scale);
  }

  // Where the window shows the screen on the desktop; raised: it came to the front now.
  void Place(bool raised) {
    ScreenPlacement place = GetScreenPlacement();
    int x = 0, y = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    place.origin = POINT{x, y};
    place.scale = m_scale;
    if (raised) place.raisedAt = PlacementStamp();
    SetScreenPlacement(place);
  }

  SDL_Window* m_window;
  SDL_Renderer* m_renderer;
  SDL_Texture* m_texture;
  int m_scale;
  std::uint64_t m_shown = ~std::uint64_t{0};
  SDL_Cursor* m_system[SDL_NUM_SYSTEM_CURSORS] = {};
  SDL_Cursor* m_custom = nullptr;  // the colour cursor shown, if one is
  bool m_desktopInput;
  bool m_altHeld = false;  // as fed
  bool m_controlHeld = false;
  std::u16string m_title;  // the title shown
  DesktopShown::Cursor m_asked;  // the cursor last asked of the desktop
  bool m_dropping = false;
  std::vector<std::filesystem::path> m_dropped;
};

}  // namespace

bool GetDesktopShown(const Display& display, DesktopShown& shown) {
  const auto* desktop = dynamic_cast<const SdlDisplay*>(&display);
  if (desktop) desktop->Shown(shown);
  return desktop != nullptr;
}

std::unique_ptr<Display> CreateDesktopDisplay(const DesktopOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  const int scale = std::max(1, options.scale);
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        ScreenWidth() * scale, ScreenHeight() * scale, 0);
  if (!window) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                      ScreenWidth(), ScreenHeight())
                                  : nullptr;
  if (!texture) {
    error = SDL_GetError();
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  return std::make_unique<SdlDisplay>(window, renderer, texture, scale, options.desktopInput);
}

}  // namespace marvek::ui
