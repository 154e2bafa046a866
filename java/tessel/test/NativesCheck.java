// Drives the natives of libtessel for the end-to-end tests: each command
// runs one native and prints what came back (results, dialog lines, status
// lines), one item a line, for the test script to check. The printer's
// password is the property "password" (default 0).
import java.util.Arrays;
import java.util.concurrent.CountDownLatch;

public class NativesCheck {
    static void print(String label, Object value) {
        System.out.println(label + "=" + String.valueOf(value).replace("\n", "|"));
    }

    static void printDialog(ProgressMonitorDialog d) {
        for (String line : d.lines) print("dialog", line);
    }

    static DownloadProperties item(String spec) {
        // path,filetype[,key=value...]
        String[] parts = spec.split(",");
        DownloadProperties p = new DownloadProperties(parts[0], Integer.parseInt(parts[1]));
        for (int i = 2; i < parts.length; i++) {
            String[] kv = parts[i].split("=", 2);
            switch (kv[0]) {
                case "dest": p.destination = Integer.parseInt(kv[1]); break;
                case "enc": p.encodingID = Integer.parseInt(kv[1]); break;
                case "conv": p.conversion = Integer.parseInt(kv[1]); break;
                case "cmap": p.cmapfile = kv[1]; break;
                case "psname": p.psname = kv[1]; break;
                case "include": p.includeCMap = Integer.parseInt(kv[1]); break;
                case "nullpath": p.fontpathstr = null; break;
                default: throw new IllegalArgumentException(kv[0]);
            }
        }
        return p;
    }

    // A dialog whose every line calls a CMap and a table native on the
    // download's own thread, as a front end's dialog may.
    static class CallingDialog extends ProgressMonitorDialog {
        final String cmap;
        CallingDialog(String cmap) { this.cmap = cmap; }
        @Override
        public void setMessageNL(String text) {
            super.setMessageNL(text);
            lines.add("<isCMap " + new CMapManager().isCMap(cmap) + ", tables "
                      + (new XlatManager().getXStr().length() > 4) + ">");
        }
    }

    static DownloadProperties[] items(String[] args, int first) {
        DownloadProperties[] items = new DownloadProperties[args.length - first];
        for (int i = first; i < args.length; i++) items[i - first] = item(args[i]);
        return items;
    }

    static void useTables() {
        XlatManager x = new XlatManager();
        x.setpath(System.getProperty("tables", x.GetPlatformDefaultPath()));
    }

    public static void main(String[] args) throws InterruptedException {
        PrinterProperties props = new PrinterProperties();
        String password = System.getProperty("password", "0");
        String cmd = args[0];
        switch (cmd) {
            case "query": {
                StatusBarPanel bar = new StatusBarPanel();
                print("result", props.queryPrinterProps(args[1], bar));
                for (String s : bar.shown) print("status", s);
                break;
            }
            case "download": {
                // download PRINTER DISKS CMAPPATH ITEM...
                props.numdisks = Integer.parseInt(args[2]);
                ProgressMonitorDialog d = new ProgressMonitorDialog();
                useTables();
                print("result", props.Download(args[1], password, items(args, 4), args[3], d));
                printDialog(d);
                print("keepOpen", d.keepOpenCalls);
                print("progress", props.DownloadProgress());
                break;
            }
            case "calling": {
                // calling PRINTER CMAP ITEM...: the dialog calls natives back
                CallingDialog d = new CallingDialog(args[2]);
                useTables();
                print("result", props.Download(args[1], password, items(args, 3), "", d));
                printDialog(d);
                break;
            }
            case "busy": {
                // busy PRINTER CMAP ITEM...: while the download waits for a
                // silent printer, this thread uses the CMap and table natives
                CountDownLatch sending = new CountDownLatch(1);
                ProgressMonitorDialog d = new ProgressMonitorDialog() {
                    @Override
                    public void setMessageNL(String text) {
                        super.setMessageNL(text);
                        if (text.startsWith("Downloading")) sending.countDown();
                    }
                };
                useTables();
                Thread download = new Thread(() -> props.Download(args[1], password, items(args, 3), "", d));
                download.setDaemon(true);
                download.start();
                sending.await();
                print("iscmap", new CMapManager().isCMap(args[2]));
                print("cmaps", new CMapManager().GetCMapsPrim(new java.io.File(args[2]).getParent()).length > 0);
                print("tables", new XlatManager().getXStr().length() > 4);
                print("downloading", download.isAlive());
                System.out.flush();
                System.exit(0);
            }
            case "removefonts": {
                // removefonts PRINTER where:name...
                FontInfo[] fonts = new FontInfo[args.length - 2];
                for (int i = 2; i < args.length; i++) {
                    String[] wn = args[i].split(":", 2);
                    fonts[i - 2] = new FontInfo(Integer.parseInt(wn[0]), wn[1]);
                }
                ProgressMonitorDialog d = new ProgressMonitorDialog();
                print("result", props.RemoveFonts(args[1], password, fonts, d));
                printDialog(d);
                break;
            }
            case "removecmaps":
            case "removecids": {
                String[] names = Arrays.copyOfRange(args, 2, args.length);
                ProgressMonitorDialog d = new ProgressMonitorDialog();
                print("result", cmd.equals("removecmaps")
                        ? props.RemoveCMapFiles(args[1], password, names, d)
                        : props.RemoveCIDFiles(args[1], password, names, d));
                printDialog(d);
                break;
            }
            case "formatdisk":
                print("result", props.FormatDisk(args[1], password));
                break;
            case "sample":
                print("result", props.PrintSample(args[1], args[2], 1, 612, 792));
                break;
            case "fontlist":
                print("result", props.PrintFontList(args[1]));
                break;
            case "reset":
                print("result", props.ResetPrinter(args[1], "0", new StatusBarPanel()));
                break;
            case "filetype":
                print("type", props.GetFileType(args[1]));
                break;
            case "nullprinter":
                print("result", props.queryPrinterProps(null, null));
                print("download", props.Download(null, null, null, null, null));
                break;
            case "tables": {
                XlatManager x = new XlatManager();
                print("before", x.getXStr());
                print("default", x.GetPlatformDefaultPath());
                x.setpath(args[1]);
                print("tables", x.getXStr());
                break;
            }
            case "parse": {
                PSFileParser p = new PSFileParser();
                String[] out = new String[6];
                Arrays.fill(out, "-");
                int code = args[1].equals("t1") ? p.parseFile(args[2], out)
                         : args[1].equals("t1short") ? p.parseFile(args[2], new String[5])
                         : args[1].equals("cid") ? p.parseCID(args[2], out)
                         : p.parseCMap(args[2], out);
                print("code", code);
                for (String s : out) print("out", s.replace("\r\n", "<CRLF>"));
                break;
            }
            case "ttinfo": {
                String[] out = new String[5];
                print("code", new TrueTypeConvNative().parseInfo(args[1], out));
                for (String s : out) print("out", s);
                break;
            }
            case "cmaps": {
                CMapManager m = new CMapManager();
                String[] names = m.GetCMapsPrim(args[1]);
                String[] files = m.GetCMapFilesPrim(args[1]);
                print("count", names.length);
                print("files", files.length);
                print("again", m.GetCMapsPrim(args[1]).length);
                if (names.length > 0) print("first", names[0] + " " + files[0]);
                print("env", m.GetEnvCMapPath());
                break;
            }
            case "iscmap": {
                CMapManager m = new CMapManager();
                for (int i = 1; i < args.length; i++)
                    print("iscmap", m.isCMap(args[i]) + " " + m.GetCMapName(args[i]));
                break;
            }
            case "version": {
                fqlVersion v = new fqlVersion();
                print("build", v.build());
                print("date", v.date());
                break;
            }
            default:
                throw new IllegalArgumentException(cmd);
        }
    }
}
