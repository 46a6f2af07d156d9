// The focused window and the open windows, on the session bus for the
// Corvanelle R7 Control Panel, which switches the mouse's profile by the
// program in front. This form is for GNOME Shell 45 and later; the one in
// focus-legacy@r7panel.example is the same for 40 to 44.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const BUS_NAME = 'example.r7panel.Focus';
const OBJECT_PATH = '/example/r7panel/Focus';
const INTERFACE_XML = `
<node>
  <interface name="example.r7panel.Focus">
    <method name="GetFocus">
      <arg type="t" name="id" direction="out"/>
      <arg type="u" name="pid" direction="out"/>
      <arg type="s" name="wmClass" direction="out"/>
      <arg type="s" name="title" direction="out"/>
    </method>
    <method name="ListWindows">
      <arg type="a(tuss)" name="windows" direction="out"/>
    </method>
    <signal name="FocusChanged">
      <arg type="t" name="id"/>
      <arg type="u" name="pid"/>
      <arg type="s" name="wmClass"/>
      <arg type="s" name="title"/>
    </signal>
    <signal name="WindowsChanged"/>
  </interface>
</node>`;

// id 0 is no window; a window without a known process has pid 0.
function describe(window) {
    if (!window)
        return [0, 0, '', ''];
    return [window.get_id(), Math.max(window.get_pid(), 0), window.get_wm_class() || '', window.get_title() || ''];
}

function managedWindows() {
    return global.get_window_actors()
        .map(actor => actor.get_meta_window())
        .filter(window => window && !window.is_override_redirect());
}

export default class FocusExtension extends Extension {
    enable() {
        this._unmanagedHandlers = new Map();
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        this._focusHandler = global.display.connect('notify::focus-window', () => {
            this._object.emit_signal('FocusChanged', new GLib.Variant('(tuss)', describe(global.display.focus_window)));
        });
        this._createdHandler = global.display.connect('window-created', (display, window) => {
            this._followWindow(window);
            this._object.emit_signal('WindowsChanged', null);
        });
        managedWindows().forEach(window => this._followWindow(window));
        // Owned last: a client that sees the name finds the object and its
        // signals in place.
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME, Gio.BusNameOwnerFlags.NONE,
            null, null);
    }

    disable() {
        Gio.bus_unown_name(this._nameId);
        global.display.disconnect(this._focusHandler);
        global.display.disconnect(this._createdHandler);
        for (const [window, handler] of this._unmanagedHandlers)
            window.disconnect(handler);
        this._unmanagedHandlers = null;
        this._object.unexport();
        this._object = null;
    }

    _followWindow(window) {
        if (this._unmanagedHandlers.has(window))
            return;
        this._unmanagedHandlers.set(window, window.connect('unmanaged', () => {
            window.disconnect(this._unmanagedHandlers.get(window));
            this._unmanagedHandlers.delete(window);
            this._object.emit_signal('WindowsChanged', null);
        }));
    }

    GetFocus() {
        return new GLib.Variant('(tuss)', describe(global.display.focus_window));
    }

    ListWindows() {
        return new GLib.Variant('(a(tuss))', [managedWindows().map(describe)]);
    }
}
