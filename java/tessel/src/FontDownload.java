// FontDownload: downloads the fonts and CMaps named on its command line to
// a PostScript printer, printing the messages of the download as they come.
//
//   java FontDownload [options] PRINTER FILE...
//     --password TEXT   the printer's startjob password (PostScript syntax; default 0)
//     --disk            to the printer's disk instead of its memory
//     --cid CMAP        TrueType fonts become CID-keyed fonts with this CMap
//                       (a file, or a CMap name looked up on the CMap path)
//     --encoding N      encoding id for Type 42 fonts (default 1, Unicode)
//     --psname NAME     PostScript name of the converted font (one font only)
//     --cmap-path DIRS  CMap directories (colon-separated) for CID-keyed fonts
//     --tables DIRS     translation-table directories (default: the system's)
//     --sample FONT     print a sample page of FONT afterwards
//
// The exit status is 0 when every item reached the printer, 1 when the
// download or any item failed (no sample page is printed then), 2 for
// wrong operands.
import java.io.File;

public class FontDownload {
    public static void main(String[] args) {
        String password = "0", cid = null, psname = "", cmapPath = "", tables = null, sample = null;
        int destination = DownloadProperties.MEMORY, encoding = 1;
        int i = 0;
        for (; i < args.length && args[i].startsWith("--"); i++) {
            String option = args[i];
            if (option.equals("--disk")) { destination = DownloadProperties.DISK; continue; }
            if (i + 1 >= args.length) usage();
            String value = args[++i];
            switch (option) {
                case "--password": password = value; break;
                case "--cid": cid = value; break;
                case "--encoding": encoding = Integer.parseInt(value); break;
                case "--psname": psname = value; break;
                case "--cmap-path": cmapPath = value; break;
                case "--tables": tables = value; break;
                case "--sample": sample = value; break;
                default: usage();
            }
        }
        if (args.length - i < 2) usage();
        String printer = args[i++];
        if (!psname.isEmpty() && args.length - i > 1) {
            // One name for several fonts would make them one printer font.
            fail("--psname names one font; " + (args.length - i) + " fonts were given");
        }
        if (cid != null) cid = findCMap(cid, cmapPath);

        XlatManager xlat = new XlatManager();
        xlat.setpath(tables != null ? tables : xlat.GetPlatformDefaultPath());

        PrinterProperties props = new PrinterProperties();
        if (destination == DownloadProperties.DISK) props.numdisks = 1;
        DownloadProperties[] items = new DownloadProperties[args.length - i];
        for (int k = 0; i < args.length; i++, k++) {
            int type = props.GetFileType(args[i]);
            if (type < 0) {
                // Only what the library can classify can be downloaded.
                System.err.println("FontDownload: " + args[i]
                        + ": not a TrueType, Type 1, Type 42 or CID-keyed font, nor a CMap");
                System.exit(2);
            }
            DownloadProperties item = new DownloadProperties(args[i], type);
            item.destination = destination;
            item.encodingID = encoding;
            item.psname = psname;
            if (cid != null) {
                item.conversion = 2;
                item.cmapfile = cid;
            }
            item.includeCMap = cmapPath.isEmpty() ? 0 : 1;
            items[k] = item;
        }
        ProgressMonitorDialog dialog = new ProgressMonitorDialog();
        dialog.echo = true;
        String result = props.Download(printer, password, items, cmapPath, dialog);
        System.out.println("Download: " + result);
        // The native's "+" says only that the loop ran to its end; each item
        // that failed asked the dialog to stay open.
        boolean allSent = result.equals("+") && dialog.keepOpenCalls == 0;
        if (!allSent && result.equals("+")) {
            System.out.println("Failed items: " + dialog.keepOpenCalls);
        }
        boolean samplePrinted = true;
        if (sample != null && allSent) {
            String page = props.PrintSample(printer, sample, 1, 612, 792);
            System.out.println("Sample page: " + page);
            samplePrinted = page.equals("+");
        } else if (sample != null) {
            System.out.println("Sample page: not printed, the download failed");
        }
        System.exit(allSent && samplePrinted ? 0 : 1);
    }

    // The CMap of --cid: a file as it is, else a file of that name in one of
    // the CMap directories.
    static String findCMap(String cmap, String cmapPath) {
        if (new File(cmap).isFile()) return cmap;
        if (!cmap.contains("/")) {
            for (String dir : cmapPath.split(":")) {
                if (dir.isEmpty()) continue;
                File candidate = new File(dir, cmap);
                if (candidate.isFile()) return candidate.getPath();
            }
        }
        fail("CMap " + cmap + " not found" + (cmapPath.isEmpty() ? "" : " on the CMap path " + cmapPath));
        return null;
    }

    static void fail(String message) {
        System.err.println("FontDownload: " + message);
        System.exit(2);
    }

    static void usage() {
        System.err.println("usage: FontDownload [--password TEXT] [--disk] [--cid CMAP] "
                + "[--encoding N] [--psname NAME] [--cmap-path DIRS] [--tables DIRS] "
                + "[--sample FONT] PRINTER FILE...");
        System.exit(2);
    }
}
