// The .NET side of the data-file interoperability tests. Built as Assembly-CSharp.exe so that its DozerData class
// is the one the files name. Every mode reads its input from a file and writes its answer to a file, so that
// Mono's own messages on stdout/stderr never mix with the answer.
//
//   write EXCHANGE OUT   builds a DozerData from the exchange text and serialises it with BinaryFormatter
//   read DAT OUT         deserialises DAT with BinaryFormatter and writes it as exchange text
//   numbers IN OUT       IN: one float bit pattern (hex) a line; OUT: "<ToString> <bits of float.Parse of it>"
//   parse IN OUT         IN: one base64 text a line; OUT: "<bits>" of float.Parse(text) or "error"
//
// Exchange text, one item a line:
//   share                        (write only) equal texts become one shared string instance
//   count NAME VALUE
//   texts NAME CAPACITY SIZE     then SIZE lines "t BASE64-UTF8" or "n" (null)
//   indexes NAME CAPACITY SIZE [STALE...]   then SIZE lines "i VALUE"
// CAPACITY "exact" builds the list from an array (capacity SIZE, _version 0); a number is List(capacity), then
// one Add per entry.
// STALE values are added and cleared before the entries, so they linger past _size as Mono leaves them.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class DozerData {
    public int coins;
    public int bigCoins;
    public int redCoins;
    public int greenCoins;
    public int blueCoins;
    public int purpleCoins;
    public int pinkCoins;
    public List<string> list_CoinPositions = new List<string>();
    public List<string> list_BigCoinPositions = new List<string>();
    public List<string> list_RedCoinPositions = new List<string>();
    public List<string> list_GreenCoinPositions = new List<string>();
    public List<string> list_BlueCoinPositions = new List<string>();
    public List<string> list_PurpleCoinPositions = new List<string>();
    public List<string> list_PinkCoinPositions = new List<string>();
    public List<int> list_VehicleIndexes = new List<int>();
    public List<string> list_VehiclePositions = new List<string>();
    public List<int> list_CollectedVehicleIndexes = new List<int>();
}

public static class DataFilePeer {
    const BindingFlags AnyInstance = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance;

    public static int Main(string[] args) {
        if (args.Length != 3) {
            Console.Error.WriteLine("usage: write|read|numbers|parse IN OUT");
            return 2;
        }
        try {
            switch (args[0]) {
                case "write": Write(args[1], args[2]); return 0;
                case "read": Read(args[1], args[2]); return 0;
                case "numbers": Numbers(args[1], args[2]); return 0;
                case "parse": Parse(args[1], args[2]); return 0;
            }
            Console.Error.WriteLine("unknown mode " + args[0]);
            return 2;
        } catch (Exception error) {
            Console.Error.WriteLine(error.ToString());
            return 1;
        }
    }

    static void Write(string exchangePath, string outPath) {
        var data = new DozerData();
        var shared = new Dictionary<string, string>();
        bool share = false;
        string[] lines = File.ReadAllLines(exchangePath);
        for (int at = 0; at < lines.Length; ++at) {
            string[] words = lines[at].Split(' ');
            FieldInfo field = words.Length > 1 ? typeof(DozerData).GetField(words[1]) : null;
            switch (words[0]) {
                case "share": share = true; break;
                case "count": field.SetValue(data, int.Parse(words[2], CultureInfo.InvariantCulture)); break;
                case "texts": {
                    int size = int.Parse(words[3], CultureInfo.InvariantCulture);
                    var entries = new string[size];
                    for (int i = 0; i < size; ++i) {
                        string entry = lines[++at];
                        if (entry == "n") continue;
                        string text = Encoding.UTF8.GetString(Convert.FromBase64String(entry.Substring(2)));
                        if (share) {
                            string first;
                            if (shared.TryGetValue(text, out first)) text = first; else shared[text] = text;
                        }
                        entries[i] = text;
                    }
                    field.SetValue(data, MakeList(entries, words[2], new string[0]));
                    break;
                }
                case "indexes": {
                    int size = int.Parse(words[3], CultureInfo.InvariantCulture);
                    var entries = new int[size];
                    for (int i = 0; i < size; ++i) entries[i] = int.Parse(lines[++at].Substring(2), CultureInfo.InvariantCulture);
                    var stale = new int[Math.Max(0, words.Length - 4)];
                    for (int i = 0; i < stale.Length; ++i) stale[i] = int.Parse(words[4 + i], CultureInfo.InvariantCulture);
                    field.SetValue(data, MakeList(entries, words[2], stale));
                    break;
                }
                default: throw new InvalidDataException("bad exchange line: " + lines[at]);
            }
        }
        using (var stream = File.Create(outPath)) new BinaryFormatter().Serialize(stream, data);
    }

    static List<T> MakeList<T>(T[] entries, string capacity, T[] stale) {
        if (capacity == "exact") return new List<T>(entries);
        var list = new List<T>(int.Parse(capacity, CultureInfo.InvariantCulture));
        if (stale.Length > 0) {
            list.AddRange(stale);
            list.Clear();
        }
        foreach (T entry in entries) list.Add(entry);  // one at a time, so capacity grows as the game's lists do
        return list;
    }

    static void Read(string datPath, string outPath) {
        DozerData data;
        using (var stream = File.OpenRead(datPath)) data = (DozerData)new BinaryFormatter().Deserialize(stream);
        var text = new StringBuilder();
        foreach (FieldInfo field in typeof(DozerData).GetFields()) {
            object value = field.GetValue(data);
            if (value == null) throw new InvalidDataException(field.Name + " is null");
            if (value is int) {
                text.Append("count ").Append(field.Name).Append(' ').Append(((int)value).ToString(CultureInfo.InvariantCulture)).Append('\n');
            } else if (value is List<string>) {
                var list = (List<string>)value;
                text.Append("texts ").Append(field.Name).Append(' ').Append(Capacity(list)).Append(' ').Append(list.Count).Append('\n');
                foreach (string entry in list) {
                    if (entry == null) text.Append("n\n");
                    else text.Append("t ").Append(Convert.ToBase64String(Encoding.UTF8.GetBytes(entry))).Append('\n');
                }
            } else {
                var list = (List<int>)value;
                text.Append("indexes ").Append(field.Name).Append(' ').Append(Capacity(list)).Append(' ').Append(list.Count).Append('\n');
                foreach (int entry in list) text.Append("i ").Append(entry.ToString(CultureInfo.InvariantCulture)).Append('\n');
            }
        }
        File.WriteAllText(outPath, text.ToString());
    }

    // The array length itself, not List.Capacity, so a list whose _items is missing shows as an error.
    static int Capacity<T>(List<T> list) {
        var items = (T[])typeof(List<T>).GetField("_items", AnyInstance).GetValue(list);
        if (items == null) throw new InvalidDataException("_items is null");
        return items.Length;
    }

    static void Numbers(string inPath, string outPath) {
        var text = new StringBuilder();
        foreach (string line in File.ReadAllLines(inPath)) {
            float value = BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(line, NumberStyles.HexNumber)), 0);
            string formatted = value.ToString(CultureInfo.InvariantCulture);
            text.Append(formatted).Append(' ').Append(Bits(float.Parse(formatted, NumberStyles.Float, CultureInfo.InvariantCulture))).Append('\n');
        }
        File.WriteAllText(outPath, text.ToString());
    }

    static void Parse(string inPath, string outPath) {
        var text = new StringBuilder();
        foreach (string line in File.ReadAllLines(inPath)) {
            string input = Encoding.UTF8.GetString(Convert.FromBase64String(line));
            float value;
            if (float.TryParse(input, NumberStyles.Float, CultureInfo.InvariantCulture, out value)) text.Append(Bits(value)).Append('\n');
            else text.Append("error\n");
        }
        File.WriteAllText(outPath, text.ToString());
    }

    static string Bits(float value) {
        return BitConverter.ToUInt32(BitConverter.GetBytes(value), 0).ToString("x8", CultureInfo.InvariantCulture);
    }
}
