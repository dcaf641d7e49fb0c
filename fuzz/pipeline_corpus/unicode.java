package cafÃ©;
class Café { String s = "ÿş"; int Ã©tÃ©; }
class â€®RTL {}
